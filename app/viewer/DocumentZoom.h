#pragma once

#include <QObject>

class WebBrowser;

// The zoom of the document view, in steps from 25 % to 500 %. It is kept for
// the session: every extract shown after a change comes at the same zoom.
class DocumentZoom : public QObject
{
    Q_OBJECT
public:
    explicit DocumentZoom(WebBrowser *browser, QObject *parent = nullptr);

    void zoomIn();
    void zoomOut();
    void reset();
    // The zoom as a factor (1 is 100 %) and as the percent shown to the user.
    qreal factor() const { return m_factor; }
    int percent() const;

Q_SIGNALS:
    void changed(int percent);

private:
    void setFactor(qreal factor);
    void apply();

    WebBrowser *m_browser = nullptr;
    qreal m_factor = 1.0;
};
