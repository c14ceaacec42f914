#pragma once

#include "engine/render/RenderSettings.h"
#include "engine/render/RenderedPage.h"

#include <functional>
#include <memory>

// Turns an extract file into the HTML page the document view shows. Blocking,
// safe to call from several threads at once, never throws.
class ExtractRenderer
{
public:
    explicit ExtractRenderer(RenderSettings settings);
    ~ExtractRenderer();
    ExtractRenderer(const ExtractRenderer &) = delete;
    ExtractRenderer &operator=(const ExtractRenderer &) = delete;

    // What a render shows: the extract as a document (its stylesheet or
    // template applied), or its XML tree whatever stylesheet it has.
    enum class View { Document, XmlTree };

    // stillWanted: asked now and then while the stylesheet runs; when it
    // says no, the render stops early and its page is not meant to be shown.
    RenderedPage render(const QString &extractPath, const std::function<bool()> &stillWanted = {},
                        View view = View::Document) const;

    // The first sheets of a large extract (FirstSheets), marked as such: its
    // beginning rendered with the built-in template that shows it, or the
    // XML tree of its beginning when the view is the tree or no stylesheet
    // or template shows it. An empty page (no html) when the extract has no
    // such pass: a small file, a stylesheet of its own, a template of the user's.
    RenderedPage renderFirstSheets(const QString &extractPath, const std::function<bool()> &stillWanted = {},
                                   View view = View::Document) const;

    const RenderSettings &settings() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
