#!/usr/bin/env python3
"""Prints the include graph between the folders of src/ and fails when it has a cycle.

Each folder may include only folders below it; a cycle means two folders can no longer be read,
built or tested apart. Usage: folder_graph.py <src folder>
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)


def folder_graph(src: Path) -> dict:
    graph = {d.name: set() for d in src.iterdir() if d.is_dir()}
    for path in src.rglob("*"):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != here and target in graph:
                graph[here].add(target)
    return graph


def find_cycle(graph: dict):
    """One cycle as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def layers(graph: dict):
    """Folders by row: a folder's row is one above the highest row it includes."""
    row = {}

    def depth(node):
        if node not in row:
            row[node] = 1 + max((depth(n) for n in graph[node]), default=0)
        return row[node]

    for node in graph:
        depth(node)
    return row


def main(argv):
    src = Path(argv[1] if len(argv) > 1 else "src")
    graph = folder_graph(src)
    cycle = find_cycle(graph)
    if cycle:
        for node in sorted(graph):
            print(f"{node} -> {', '.join(sorted(graph[node])) or '-'}")
        print("include cycle between folders: " + " -> ".join(cycle))
        return 1
    row = layers(graph)
    for node in sorted(graph, key=lambda n: (-row[n], n)):
        print(f"{row[node]}  {node} -> {', '.join(sorted(graph[node])) or '-'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
