/*
 * Builds the pages shown when an extract cannot be rendered normally. make produces a standalone
 * error page with the log folded away, while aboveTree puts a notice over the document's XML tree.
 * Both share the problem markup and its CSS, and both copy the problem's text and detail into the
 * result beside the HTML.
 */
#include "engine/render/ErrorPage.h"

#include "engine/render/HtmlPage.h"
#include "engine/render/XmlTreePage.h"

namespace {

const char problemCss[] =
    ".problem{border-left:4px solid #c62828;background:#fdf1f1;padding:12px 16px;margin:0;"
    "white-space:pre-wrap;word-break:break-word;}"
    ".detail{font-size:12px;color:#555;margin:6px 0 0 20px;white-space:pre-wrap;word-break:break-word;}"
    ".notice{margin:0 0 20px;}.notice h1{font-size:17px;}"
    "details{margin-top:16px;color:#555;}"
    "pre{white-space:pre-wrap;word-break:break-word;font-size:13px;}";

// The log keeps its first and last entries; this only guards the page.
const int maxLogLines = 400;

// Both strings go through appendEscaped, so markup characters in a message show as text instead of
// altering the page. An empty detail produces no paragraph.
void appendProblem(QByteArray &html, const RenderProblem &problem)
{
    html += "<p class=\"problem\">";
    HtmlPage::appendEscaped(html, problem.text);
    html += "</p>\n";
    if (!problem.detail.isEmpty()) {
        html += "<p class=\"detail\">";
        HtmlPage::appendEscaped(html, problem.detail);
        html += "</p>\n";
    }
}

void appendLog(QByteArray &html, const QStringList &log)
{
    if (log.isEmpty())
        return;
    html += "<details><summary>Подробности</summary><pre>";
    // Keeps the first lines and marks the cut: 401 entries give 400 lines and then an ellipsis,
    // while exactly 400 give no ellipsis.
    HtmlPage::appendEscaped(html, log.mid(0, maxLogLines).join(QLatin1Char('\n')));
    if (log.size() > maxLogLines)
        html += "\n…";
    html += "</pre></details>\n";
}

} // namespace

RenderedPage ErrorPage::make(const QString &title, const RenderProblem &problem, const QStringList &log)
{
    QByteArray html;
    // The head must come first and appendTail last, since the pieces are simply appended to one
    // buffer in page order.
    HtmlPage::appendHead(html, title, problemCss);
    html += "<h1>Не удалось показать выписку</h1>\n";
    appendProblem(html, problem);
    appendLog(html, log);
    HtmlPage::appendTail(html);

    RenderedPage page;
    page.kind = RenderedPage::Kind::Error;
    page.html = html;
    page.errorText = problem.text;
    page.errorDetail = problem.detail;
    return page;
}

RenderedPage ErrorPage::aboveTree(const QString &title, const RenderProblem &problem, const _xmlDoc *doc,
                                  qint64 sizeHint)
{
    // This is finished HTML handed to XmlTreePage::render, so the problem text has to be escaped
    // here, which appendProblem does.
    QByteArray notice = "<div class=\"notice\">\n<h1>Выписка показана без оформления, в виде XML</h1>\n";
    appendProblem(notice, problem);
    notice += "</div>\n";

    RenderedPage page;
    // The kind is XmlTree, not Error, although errorText is filled in: a caller that looks only at
    // the kind will miss that the styled render failed.
    page.kind = RenderedPage::Kind::XmlTree;
    page.html = XmlTreePage::render(doc, title, sizeHint, problemCss, notice);
    page.errorText = problem.text;
    page.errorDetail = problem.detail;
    return page;
}
