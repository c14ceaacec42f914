/*
 * Lays out the frame printed around a document's body and renders it as HTML, one fixed-size block
 * per sheet. The same row heights serve two ends: they widen the margins of bodyLayout(), and they
 * size the rows in the style sheet, so the body and the frame meet without overlapping.
 * setSections() must run before html(), because the sheet numbers and totals come from the stored
 * sections. For each sheet, html() finds its section with placeOf() and then joins the header and
 * foot.
 */
#include "ui/print/SheetFrameBuilder.h"

#include <QRectF>

namespace {

// Heights of the frame's rows, in millimetres.
constexpr double kSheetLineMm = 5;
// Must agree with the height of .kind in style(); a change in one place alone makes the header run
// into the body or leaves a hole.
constexpr double kKindMm = 10.5;
// The count table's 6 mm height plus its 1 mm bottom margin in style().
constexpr double kCountRowMm = 7;
constexpr double kRequestMm = 5;
constexpr double kNumberMm = 7;
constexpr double kGapMm = 2;
constexpr double kSignMm = 11;
constexpr double kSealMm = 5;
constexpr double kStampMm = 27;
// The least body a sheet must hold besides its frame.
constexpr double kLeastBodyMm = 30;
// A sheet a little shorter than its paper, so that rounding never spills onto a blank page.
constexpr double kSheetSlackMm = 1;

QString mm(double value)
{
    // Two decimals with a point whatever the locale, as CSS requires: 297 gives "297.00mm".
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

SheetFrameBuilder::SheetFrameBuilder(const QPageLayout &layout, const Header &header, const Closing &closing,
                                     const QString &stampHtml)
    : m_layout(layout), m_header(header), m_closing(closing), m_stamp(stampHtml)
{
    // From here on margins set on copies of this layout are read as millimetres, which
    // bodyLayout() relies on.
    m_layout.setUnits(QPageLayout::Millimeter);
}

double SheetFrameBuilder::headerHeightMm() const
{
    // The height is that of a later sheet's header, the tallest kind, since one layout gives all
    // body pages the same margins. With every row present it is 5 + 7 + 2 + 10.5 + 5 + 7 = 36.5
    // mm; with only the fixed rows it is 14 mm. The conditions must match those in
    // laterSheetHeader().
    double height = kSheetLineMm + kCountRowMm + kGapMm;
    if (!m_header.kind.isEmpty())
        height += kKindMm;
    if (!m_header.request.isEmpty())
        height += kRequestMm;
    if (!m_header.numberLabel.isEmpty())
        height += kNumberMm;
    return height;
}

double SheetFrameBuilder::footHeightMm() const
{
    // 2 + 11 + 5 = 18 mm without a stamp, 2 + 11 + 27 = 40 mm with one.
    return kGapMm + kSignMm + (m_stamp.isEmpty() ? kSealMm : kStampMm);
}

bool SheetFrameBuilder::fits() const
{
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    // A4 upright with 10 mm margins, a full header and a stamp leaves 297 - 20 - 36.5 - 40 = 200.5
    // mm of height, well above the minimum.
    return paper.height() - margins.top() - margins.bottom() - headerHeightMm() - footHeightMm() >= kLeastBodyMm
           && paper.width() - margins.left() - margins.right() >= kLeastBodyMm;
}

QPageLayout SheetFrameBuilder::bodyLayout() const
{
    QPageLayout body = m_layout;
    // QPageLayout refuses margins outside its allowed range; a zero minimum makes that range as
    // wide as the paper permits. A top margin of 10 mm then grows to 46.5 mm under a full header.
    body.setMinimumMargins(QMarginsF());
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    body.setMargins(QMarginsF(margins.left(), margins.top() + headerHeightMm(), margins.right(),
                              margins.bottom() + footHeightMm()));
    return body;
}

QPageLayout SheetFrameBuilder::frameLayout() const
{
    QPageLayout frame = m_layout;
    frame.setMinimumMargins(QMarginsF());
    // The frame's pages cover the whole paper, because style() places the header and foot at the
    // user's margins itself; margins here would shift them twice.
    frame.setMargins(QMarginsF());
    return frame;
}

void SheetFrameBuilder::setSections(const QList<Section> &sections)
{
    m_sections = sections;
    m_sheets = 0;
    for (const Section &section : sections)
        m_sheets += section.sheets;
}

int SheetFrameBuilder::sheetCount() const
{
    return m_sheets;
}

SheetFrameBuilder::SheetPlace SheetFrameBuilder::placeOf(int sheet) const
{
    int before = 0;
    for (int section = 0; section < m_sections.size(); ++section) {
        // With sections of 3 and 2 sheets, sheet 4 is past the first (4 > 3) and falls in the
        // second as its sheet 1. A section without sheets is passed over.
        if (sheet <= before + m_sections[section].sheets)
            return {section, sheet - before};
        before += m_sections[section].sheets;
    }
    // Reached for a sheet past the total; html() stops at m_sheets and so does not ask for one.
    return {int(m_sections.size()) - 1, 0};
}

QString SheetFrameBuilder::html(int firstSheet, int count) const
{
    QString page = QStringLiteral("<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><style>") + style()
                   + QStringLiteral("</style></head><body>");
    // Asking for 4 sheets from sheet 9 of 10 yields just 9 and 10, so a caller can use a fixed
    // batch size.
    for (int sheet = firstSheet; sheet < firstSheet + count && sheet <= m_sheets; ++sheet)
        page += sheetHtml(sheet);
    return page + QStringLiteral("</body></html>");
}

QString SheetFrameBuilder::style() const
{
    const QRectF paper = m_layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    // The sheet is 1 mm shorter than the paper, so the foot's bottom offset is reduced by the same
    // 1 mm to keep its place: on 297 mm paper with a 10 mm margin the block is 296 mm high, the
    // offset is 9 mm, and the foot still ends at 287 mm.
    return QStringLiteral(
               "html,body{margin:0;padding:0;background:none}"
               "body{color:#000;font:8.5pt/1.2 \"Times New Roman\",\"Liberation Serif\",\"DejaVu Serif\",serif}"
               ".sheet{position:relative;width:%1;height:%2;overflow:hidden;break-after:page;page-break-after:always}"
               ".sheet:last-child{break-after:auto;page-break-after:auto}"
               ".top{position:absolute;left:%3;right:%4;top:%5}"
               ".foot{position:absolute;left:%3;right:%4;bottom:%6}"
               ".sheetno{height:5mm;text-align:right;white-space:nowrap}"
               ".sheetno span+span{margin-left:6mm}"
               ".kind{height:10.5mm;text-align:center;overflow:hidden}"
               ".kind-box{display:inline-block;min-width:60mm;border:1px solid #000;padding:0.6mm 6mm;"
               "font-weight:bold;white-space:nowrap}"
               ".caption{font-size:7pt;text-align:center}"
               "table{width:100%;border-collapse:collapse;table-layout:fixed}"
               "table.count{height:6mm;margin-bottom:1mm}"
               "table.count td{border:1px solid #000;padding:0.4mm 1.2mm;white-space:nowrap;overflow:hidden}"
               ".request{height:5mm;text-align:center;white-space:nowrap;overflow:hidden}"
               "table.number{height:6mm}"
               "table.number th,table.number td{border:1px solid #000;padding:0.4mm 1.2mm;text-align:left;"
               "font-weight:normal;white-space:nowrap;overflow:hidden}"
               "table.number th{width:34%}"
               "table.sign td{border:none;border-top:1px solid #000;text-align:center;font-size:7pt;padding-top:0.3mm}"
               "table.sign td.v{border-top:none;font-size:8.5pt;height:5mm;vertical-align:bottom;white-space:nowrap;"
               "overflow:hidden}"
               "table.sign td.gap{border:none}"
               ".seal{display:flex;justify-content:space-between;align-items:flex-start;margin-top:0.5mm}"
               ".mp{flex:none;margin-right:8mm}"
               // the stamp's own lengths are for a page of the screen's scale
               ".stamp{zoom:0.72;overflow:hidden}"
               ".stamp>div{margin:0!important}")
        .arg(mm(paper.width()), mm(paper.height() - kSheetSlackMm), mm(margins.left()), mm(margins.right()),
             mm(margins.top()), mm(qMax(0.0, margins.bottom() - kSheetSlackMm)));
}

QString SheetFrameBuilder::sheetHtml(int sheet) const
{
    const SheetPlace place = placeOf(sheet);
    QString html = QStringLiteral("<div class=\"sheet\"><div class=\"top\">") + sheetLine(sheet, place);
    // A section's first sheet gets just the count row here; on later sheets the row is passed on,
    // because it sits between the kind box and the request line.
    if (place.inSection > 1)
        html += laterSheetHeader(countRow(place));
    else
        html += countRow(place);
    return html + QStringLiteral("</div>") + foot() + QStringLiteral("</div>");
}

QString SheetFrameBuilder::sheetLine(int sheet, const SheetPlace &place) const
{
    QString line = QStringLiteral("<div class=\"sheetno\">");
    const Section &section = m_sections[place.section];
    // Skipped where the body already prints the section's number, which would otherwise appear
    // twice.
    if (place.inSection == 1 && !section.numbersItself)
        line += QStringLiteral("<span>Раздел %1</span>").arg(escaped(section.number));
    return line + QStringLiteral("<span>Лист %1</span></div>").arg(sheet);
}

QString SheetFrameBuilder::countRow(const SheetPlace &place) const
{
    const Section &section = m_sections[place.section];
    const QString number = escaped(section.number);
    // All values go into a single arg() call, which replaces the markers in one pass, so a percent
    // sign within a section number is not taken for a marker.
    return QStringLiteral("<table class=\"count\"><tr><td>Лист № %1 раздела %2</td>"
                          "<td>Всего листов раздела %2: %3</td><td>Всего разделов: %4</td>"
                          "<td>Всего листов выписки: %5</td></tr></table>")
        .arg(QString::number(place.inSection), number, QString::number(section.sheets),
             QString::number(m_sections.size()), QString::number(m_sheets));
}

// The header of a later sheet: kind box, count row, date and number, the object's number.
QString SheetFrameBuilder::laterSheetHeader(const QString &countRow) const
{
    QString html;
    if (!m_header.kind.isEmpty()) {
        html +=
            QStringLiteral("<div class=\"kind\"><div class=\"kind-box\">%1</div><div class=\"caption\">%2</div></div>")
                .arg(escaped(m_header.kind), escaped(m_header.kindCaption));
    }
    html += countRow;
    if (!m_header.request.isEmpty())
        html += QStringLiteral("<div class=\"request\">") + escaped(m_header.request) + QStringLiteral("</div>");
    if (!m_header.numberLabel.isEmpty()) {
        html += QStringLiteral("<table class=\"number\"><tr><th>%1</th><td>%2</td></tr></table>")
                    .arg(escaped(m_header.numberLabel), escaped(m_header.number));
    }
    return html;
}

QString SheetFrameBuilder::foot() const
{
    // Position and initials are plain text and get escaped, whereas the stamp is inserted as ready
    // HTML. Without a stamp its block is left out, matching the smaller height in footHeightMm().
    return QStringLiteral(
               "<div class=\"foot\"><table class=\"sign\"><colgroup><col style=\"width:44%\"><col style=\"width:6%\">"
               "<col style=\"width:20%\"><col style=\"width:6%\"><col style=\"width:24%\"></colgroup>"
               "<tr><td class=\"v\">%1</td><td class=\"v\"></td><td class=\"v\"></td><td class=\"v\"></td>"
               "<td class=\"v\">%2</td></tr>"
               "<tr><td>полное наименование должности</td><td class=\"gap\"></td><td>подпись</td>"
               "<td class=\"gap\"></td><td>инициалы, фамилия</td></tr></table>"
               "<div class=\"seal\"><div class=\"mp\">М.П.</div>%3</div></div>")
        .arg(escaped(m_closing.position), escaped(m_closing.initials),
             m_stamp.isEmpty() ? QString()
                               : QStringLiteral("<div class=\"stamp\">") + m_stamp + QStringLiteral("</div>"));
}
