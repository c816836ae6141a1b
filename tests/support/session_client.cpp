// A plain Qt program that leaves its restart to the session manager, as most programs do: the
// control beside the launcher in the session tests. Writes its process id to the file named.
#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc > 1) {
        QFile pid(QString::fromLocal8Bit(argv[1]));
        if (pid.open(QIODevice::WriteOnly))
            pid.write(QByteArray::number(QCoreApplication::applicationPid()));
    }
    return app.exec();
}
