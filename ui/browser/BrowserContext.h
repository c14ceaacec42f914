#pragma once

#include "engine/render/RenderService.h"

#include <QObject>

class PageSchemeHandler;
class QWebEngineProfile;

// What the program's browsers share: the renderer with its worker threads,
// and one web profile (kept in memory, JavaScript off but for the pages that
// SealedPage lets run their scripts) with the page scheme
// that serves rendered extracts and the pages' resource policy. Made once after the application object and
// handed to every browser; it must outlive them.
class BrowserContext : public QObject
{
    Q_OBJECT
public:
    explicit BrowserContext(const RenderSettings &settings, QObject *parent = nullptr);
    ~BrowserContext() override;

    RenderService &renderService() { return m_renderService; }
    QWebEngineProfile *profile() const { return m_profile; }
    PageSchemeHandler *pages() const { return m_pages; }

private:
    RenderService m_renderService;
    QWebEngineProfile *m_profile = nullptr;
    PageSchemeHandler *m_pages = nullptr;
};
