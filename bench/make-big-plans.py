#!/usr/bin/env python3
"""Makes large cadastral plans from a real one, for the benches.

  make-big-plans.py PLAN FOLDER [SIZE_MB ...] [--tree]

Writes FOLDER/plan-<SIZE>mb.xml for each size (default 19 and 64): the real
plan's land records repeated, each copy's cadastral numbers changed; with
--tree also FOLDER/tree-100mb.xml, an extract of a kind no template knows.
"""
import re, sys

args = [a for a in sys.argv[1:] if a != "--tree"]
source, work = args[0], args[1]
sizes = [int(a) for a in args[2:]] or [19, 64]
text = open(source, encoding="utf-8").read()
start = text.index("<land_records>") + len("<land_records>")
end = text.index("</land_records>")
head, records, tail = text[:start], text[start:end], text[end:]
rest = len(head.encode()) + len(tail.encode())
size = len(records.encode())
number = re.compile(r"(\d\d:\d\d:\d{6,7}):(\d+)")
for mb in sizes:
    copies = max(1, round((mb * 1e6 - rest) / size))
    with open(f"{work}/plan-{mb}mb.xml", "w", encoding="utf-8") as f:
        f.write(head)
        for i in range(copies):
            f.write(records if i == 0 else number.sub(lambda m: f"{m.group(1)}:{i}{int(m.group(2)):05d}", records))
        f.write(tail)

# an extract of a kind no template knows: the XML tree page
if "--tree" in sys.argv[1:]:
    with open(f"{work}/tree-100mb.xml", "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<unknown_register_export version="1">\n')
        written, i = 0, 0
        while written < 100_000_000:
            item = (f'  <item id="{i}" kind="запись">\n'
                    f'    <name>Объект недвижимости № {i} &amp; его &lt;описание&gt;</name>\n'
                    f'    <value>{i * 37 % 100003}.{i % 100:02d}</value>\n'
                    f'    <note>Сведения об объекте, внесенные в реестр, строка {i}</note>\n'
                    f'  </item>\n')
            f.write(item)
            written += len(item.encode())
            i += 1
        f.write("</unknown_register_export>\n")
