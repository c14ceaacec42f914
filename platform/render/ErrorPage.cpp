/*
 * Builds the HTML page that stands in for an extract that cannot be shown, with the problem on top
 * and optional details folded below.
 */
#include "platform/render/ErrorPage.h"

#include "platform/render/HtmlPage.h"

namespace {

const char errorCss[] =
    ".problem{border-left:4px solid #c62828;background:#fdf1f1;padding:12px 16px;"
    "white-space:pre-wrap;word-break:break-word;}"
    "details{margin-top:16px;color:#555;}"
    "pre{white-space:pre-wrap;word-break:break-word;font-size:13px;}";

const int maxDetailLines = 50;

} // namespace

RenderedPage ErrorPage::make(const QString &title, const QString &problem, const QStringList &details)
{
    QByteArray html;
    HtmlPage::appendHead(html, title, errorCss);
    html += "<h1>Не удалось показать выписку</h1>\n<p class=\"problem\">";
    // The problem and the details are plain text placed inside markup, so both go through
    // appendEscaped.
    HtmlPage::appendEscaped(html, problem);
    html += "</p>\n";
    if (!details.isEmpty()) {
        html += "<details><summary>Подробности</summary><pre>";
        const QStringList shown = details.mid(0, maxDetailLines);
        HtmlPage::appendEscaped(html, shown.join(QLatin1Char('\n')));
        // Of 60 details the first 50 are shown, followed by an ellipsis; exactly 50 are shown
        // without one.
        if (details.size() > maxDetailLines)
            html += "\n…";
        html += "</pre></details>\n";
    }
    HtmlPage::appendTail(html);

    RenderedPage page;
    page.kind = RenderedPage::Kind::Error;
    page.html = html;
    page.errorText = problem;
    return page;
}
