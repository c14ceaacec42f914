// norvalis-render: writes the page the document view shows for an extract.
#include "RenderCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    return RenderCommand(QCoreApplication::arguments()).run();
}
