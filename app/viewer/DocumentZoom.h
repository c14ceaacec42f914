#pragma once

#include <QObject>
#include <QTimer>

class QVariant;
class WebBrowser;

// The zoom of the document view, in steps from 25 % to 500 %, or fitted to
// the view's width. It is kept for the session: every extract shown after a
// change comes at the same zoom, and while the zoom fits the width each one is
// fitted, again whenever the view changes its width, until the user zooms by
// hand.
class DocumentZoom : public QObject
{
    Q_OBJECT
public:
    explicit DocumentZoom(WebBrowser *browser, QObject *parent = nullptr);

    void zoomIn();
    void zoomOut();
    void reset();
    // The largest zoom up to 100 % at which the page's content is no wider
    // than the view: wide pages shrink, narrower ones stay at 100 %.
    void fitToWidth();
    bool isFittingWidth() const { return m_fitting; }
    // The zoom as a factor (1 is 100 %) and as the percent shown to the user.
    qreal factor() const { return m_factor; }
    int percent() const;

Q_SIGNALS:
    void changed(int percent);
    void fittingWidthChanged(bool fitting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zoomByHand(qreal factor);
    // Whether the zoom changed.
    bool setFactor(qreal factor);
    void setFitting(bool fitting);
    void apply();
    void measureWidth();
    void widthMeasured(const QVariant &result, quint64 request);

    WebBrowser *m_browser = nullptr;
    qreal m_factor = 1.0;
    bool m_fitting = false;
    bool m_announce = false; // the zoom of a fit asked for is still to be told
    // The width of the shown page's content in its own pixels, once it has
    // been seen wider than the view; 0 before.
    qreal m_contentWidth = 0;
    // Measuring again waits for the page to take the view's new width or zoom.
    QTimer m_remeasure;
    int m_staleMeasures = 0;
    quint64 m_request = 0;
};
