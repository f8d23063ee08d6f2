"""Prints every sheet and non-empty cell that xlrd finds in an .xls file.

Usage: /usr/bin/python3 RoundTripCells.py FILE
Lines, tab-separated:
  sheet NAME_HEX NROWS NCOLS
  cell SHEET ROW COL TYPE VALUE
Texts as the hex of their Latin-1 bytes (the 8-bit form the file holds),
numbers as Python's repr of the float, which reads back exactly.
"""
import sys

import xlrd


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True, logfile=sys.stderr)
    for index, sheet in enumerate(book.sheets()):
        print("sheet\t%s\t%d\t%d" % (sheet.name.encode("latin-1").hex(), sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    value = cell.value.encode("latin-1").hex()
                else:
                    value = repr(float(cell.value))
                print("cell\t%d\t%d\t%d\t%d\t%s" % (index, r, c, cell.ctype, value))


if __name__ == "__main__":
    main(sys.argv[1])
