"""Prints what xlrd, an independent reader, finds in a BIFF8 workbook stream.

Usage: /usr/bin/python3 xlrd_dump.py FILE
One fact per line, so a C++ test can compare them as text.
"""
import sys

import xlrd


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    book = xlrd.open_workbook(file_contents=data, formatting_info=True,
                              logfile=sys.stderr)
    for i, font in enumerate(book.font_list):
        print("font %d %s %d bold=%d" % (font.font_index, font.name, font.height, font.bold))
    for key in sorted(book.format_map):
        fmt = book.format_map[key]
        print("format %d %s %d" % (key, fmt.format_str, fmt.type))
    for i, xf in enumerate(book.xf_list):
        print("xf %d font=%d format=%d style=%d" % (i, xf.font_index, xf.format_key, xf.is_style))
    for index in sorted(book.colour_map):
        if 8 <= index < 64 and book.colour_map[index] is not None and index < 8 + len(book.palette_record):
            print("colour %d %s" % (index, book.colour_map[index]))
    for sheet in book.sheets():
        print("sheet %s %d %d" % (sheet.name, sheet.nrows, sheet.ncols))
        for col in sorted(sheet.colinfo_map):
            print("colinfo %d width=%d" % (col, sheet.colinfo_map[col].width))
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                print("cell %d %d type=%d xf=%d value=%r" % (r, c, cell.ctype, cell.xf_index, cell.value))


if __name__ == "__main__":
    main(sys.argv[1])
