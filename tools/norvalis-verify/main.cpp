/*
 * Ties the standard streams and the arguments, without the program's name, to VerifyCommand and
 * returns its exit status.
 */
#include "tools/norvalis-verify/VerifyCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    VerifyCommand command(out, err);
    return command.run(QCoreApplication::arguments().mid(1));
}
