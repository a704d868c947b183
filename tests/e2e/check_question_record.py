"""Checks that the questions file holds exactly one record of a correct answer at a frequency."""
import sys
import xml.etree.ElementTree as ET

path, freq = sys.argv[1], sys.argv[2]
root = ET.parse(path).getroot()
records = root.findall("Question")
if root.tag != "Questions" or len(records) != 1:
    sys.exit(f"expected one Question under Questions, found {len(records)} under {root.tag}")
q = records[0].attrib
expected = {"CorrectFreq": freq, "UserFreq": freq, "CorrectGain": "12.0", "UserGain": "12.0",
            "CorrectQ": "2", "FreqLevel": "0"}
wrong = {k: (q.get(k), v) for k, v in expected.items() if q.get(k) != v}
if wrong:
    sys.exit(f"unexpected attributes (found, expected): {wrong}")
order = list(q.keys())
if order != ["CorrectFreq", "UserFreq", "CorrectGain", "UserGain", "CorrectQ", "UserQ", "FreqLevel"]:
    sys.exit(f"attributes out of order: {order}")
