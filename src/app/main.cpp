// Program entry. Until the application shell exists it answers --help and --version
// and otherwise says that the interface is not built yet.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Horavant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Horavant - a desktop time tracker"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QTextStream(stdout) << "Horavant " << HV_VERSION << ": the user interface is not built yet.\n";
    return 0;
}
