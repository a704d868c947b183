import tempfile
import unittest
from pathlib import Path

import folder_graph


def tree(files):
    root = Path(tempfile.mkdtemp())
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class FolderGraph(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("layered", {"core/A.h": "", "store/B.h": '#include "core/A.h"\n',
                         "game/C.cpp": '#include "store/B.h"\n#include "core/A.h"\n'}, None),
            ("two-folder cycle", {"core/A.h": '#include "game/C.h"\n', "game/C.h": '#include "core/A.h"\n'},
             ["core", "game", "core"]),
            ("cycle through three", {"a/X.h": '#include "b/Y.h"\n', "b/Y.h": '#include "c/Z.h"\n',
                                     "c/Z.h": '  #  include "a/X.h"\n'}, ["a", "b", "c", "a"]),
            ("own folder and outside headers ignored", {"a/X.h": '#include "a/Y.h"\n#include "BinaryData.h"\n'
                                                        '#include <juce_core/juce_core.h>\n'}, None),
        ]
        for name, files, cycle in cases:
            with self.subTest(name):
                self.assertEqual(folder_graph.find_cycle(folder_graph.folder_graph(tree(files))), cycle)

    def test_rows(self):
        graph = folder_graph.folder_graph(tree({"core/A.h": "", "store/B.h": '#include "core/A.h"\n',
                                                "game/C.h": '#include "store/B.h"\n'}))
        self.assertEqual(folder_graph.layers(graph), {"core": 1, "store": 2, "game": 3})


if __name__ == "__main__":
    unittest.main()
