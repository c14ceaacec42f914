#include "ui/browser/BrowserContext.h"

#include "ui/browser/PageResourcePolicy.h"
#include "ui/browser/PageSchemeHandler.h"
#include "ui/browser/SealedPage.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

BrowserContext::BrowserContext(const RenderSettings &settings, QObject *parent)
    : QObject(parent), m_renderService(settings),
      m_profile(new QWebEngineProfile(this)) // off the record: nothing is kept on disk
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings *s = m_profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Files next to the extract come through our scheme; a page never reaches
    // other local files.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    m_pages = new PageSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(PageSchemeHandler::schemeName, m_pages);
    // Pages load pictures and style sheets only from their stylesheet's site.
    PageResourcePolicy::forProfile(m_profile, m_pages);
    // Pages that run scripts run them sealed (SealedPage); none keeps anything.
    SealedPage::sealProfile(m_profile);
    // Renders nobody will look at any more must not hold up the end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { m_renderService.cancelPending(); });
}

BrowserContext::~BrowserContext() = default;
