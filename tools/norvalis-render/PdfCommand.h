#pragma once

#include "RenderCommand.h"

// norvalis-render --pdf DIR …: every extract to DIR/<name>.pdf with one warm
// browser engine, laid out with the page settings of the command line.
class PdfCommand
{
public:
    explicit PdfCommand(const RenderCommand &options);

    int run();

private:
    const RenderCommand &m_options;
};
