// heliovane-xls: writes workbooks with the library's writer.
//
//   heliovane-xls wrap STREAM OUT.xls   wraps a BIFF8 workbook stream (a file
//                                       of records) in a compound document
//   heliovane-xls template OUT.xls      writes the manual-entry template
//
// The template in resources/ is made with
//   build/bin/heliovane-xls template resources/SDT_ma.xls
#include <cstdio>
#include <cstring>

#include "excel/CByteBuffer.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CException.h"
#include "excel/CompoundFileWriter.h"

namespace {

// The cell XF among the book's default XFs; cells should not use a style XF.
const int kCellXF = 15;

// A day-yield workbook as the workbook import reads it: one sheet whose rows
// 0 and 1 are headings, the days following from row 2 on with the date in
// column A and the day's energy in kWh in column B. Texts are Latin-1, which
// the 8-bit strings of the file hold as they are.
void MakeTemplate(CExcelBook& book)
{
    book.NewDefault();
    CExcelSheet* sheet = book.AddSheet("Tageswerte");
    CExcelXF* xf = book.GetXF(kCellXF);
    sheet->SetCell(0, 0, CVariant("Manuelle Eingabe der Tageswerte: ab Zeile 3 das Datum in "
                                  "Spalte A (als Datum), der Tagesertrag in kWh in Spalte B"),
                   xf);
    sheet->SetCell(1, 0, CVariant("Datum"), xf);
    sheet->SetCell(1, 1, CVariant("kWh"), xf);
}

int Usage()
{
    fprintf(stderr, "usage: heliovane-xls wrap STREAM OUT.xls\n"
                    "       heliovane-xls template OUT.xls\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && strcmp(argv[1], "wrap") == 0) {
            CByteBuffer stream;
            stream.LoadFile(argv[2]);
            SaveCompoundFile(argv[3], stream);
            return 0;
        }
        if (argc == 3 && strcmp(argv[1], "template") == 0) {
            CExcelBook book("");
            MakeTemplate(book);
            CExcelRecordStream stream(4096);
            book.WriteGlobals(stream);
            SaveCompoundFile(argv[2], stream.Bytes());
            return 0;
        }
    } catch (const CException& e) {
        fprintf(stderr, "heliovane-xls: %s\n", e.GetMessage().c_str());
        return 1;
    }
    return Usage();
}
