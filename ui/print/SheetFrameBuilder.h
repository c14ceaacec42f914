#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>

// The registry's sheet frame as pages of HTML, one sheet of the paper per
// page, to be printed with frameLayout() and laid under the body's pages:
// at the top of every sheet "Лист N" and the row "Лист № K раздела N ·
// Всего листов раздела N · Всего разделов · Всего листов выписки"; on later
// sheets of a section the header of the form (kind box, date and number,
// the object's number) as well; at the foot of every sheet the closing lines
// with "М.П." and the signature stamp, when there is one. The body is
// printed with bodyLayout(), whose margins leave room for the frame.
class SheetFrameBuilder
{
public:
    struct Header
    {
        QString kind;        // "Земельный участок"
        QString kindCaption; // "вид объекта недвижимости"
        QString request;     // "19.10.2023г. № КУВИ-001/2023-238356975"
        QString numberLabel; // "Кадастровый номер:"
        QString number;
    };
    struct Closing
    {
        QString position;
        QString initials;
    };
    struct Section
    {
        QString number;
        int sheets = 0;
        // The section's own first sheet says "Раздел N"; else the frame does.
        bool numbersItself = true;
    };

    SheetFrameBuilder(const QPageLayout &layout, const Header &header, const Closing &closing,
                      const QString &stampHtml);

    // Whether the paper with its margins leaves room for the body under the frame.
    bool fits() const;
    QPageLayout bodyLayout() const;
    QPageLayout frameLayout() const;

    void setSections(const QList<Section> &sections);
    int sheetCount() const;
    // count sheets from firstSheet (from 1) as one HTML page.
    QString html(int firstSheet, int count) const;

private:
    struct SheetPlace
    {
        int section = 0;
        int inSection = 0; // from 1
    };

    double headerHeightMm() const;
    double footHeightMm() const;
    SheetPlace placeOf(int sheet) const;
    QString style() const;
    QString sheetHtml(int sheet) const;
    QString sheetLine(int sheet, const SheetPlace &place) const;
    QString countRow(const SheetPlace &place) const;
    QString laterSheetHeader(const QString &countRow) const;
    QString foot() const;

    QPageLayout m_layout;
    Header m_header;
    Closing m_closing;
    QString m_stamp;
    QList<Section> m_sections;
    int m_sheets = 0;
};
