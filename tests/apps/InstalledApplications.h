#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include "TempFolder.h"

// Installed applications and an icon theme of the test's own: desktop entries in a data
// folder that is the only one GIO reads, programs in a folder at the head of PATH.
struct InstalledApplications {
    TempFolder data;
    TempFolder bin;
    TempFolder config;
    // Where the default application writes what it opened.
    QString openedRecords() const { return data.file(QStringLiteral("opened.txt")); }
    InstalledApplications() {
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", data.file(QStringLiteral("none")).toLocal8Bit());
        qputenv("PATH",
                (bin.path() + QStringLiteral(":") + qEnvironmentVariable("PATH")).toLocal8Bit());
        for (const char* program : {"lw-editor", "lw-viewer", "lw-tried", "lw-plain"})
            install(QString::fromLatin1(program));
        QDir(data.path()).mkpath(QStringLiteral("applications"));
        entry("editor", "Exec=lw-editor %F\nIcon=lw-editor-icon\n");
        // A helper hidden from menus that runs the same program: the menu's entry wins.
        entry("editor-helper", "Exec=lw-editor --helper\nIcon=lw-helper-icon\nNoDisplay=true\n");
        entry("viewer", "Exec=" + bin.file(QStringLiteral("lw-viewer")).toUtf8() +
                            "\nIcon=" + picture(QStringLiteral("viewer.png"), Qt::blue) + "\n");
        entry("tried", "TryExec=lw-tried\nExec=sh -c \"lw-tried --x\"\nIcon=lw-tried-icon.png\n");
        entry("launched", "Exec=true\nIcon=lw-launched-icon\n");
        data.write(QStringLiteral("applications/broken.desktop"), "not an entry\n");
        // The default application for documents, folders and one URL scheme records what it
        // was asked to open.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", config.file(QStringLiteral("none")).toLocal8Bit());
        entry("opener", "Exec='" LW_RECORDER_PATH "' '" + openedRecords().toUtf8() +
                            "' %u\nMimeType=text/plain;inode/directory;x-scheme-handler/lwtest;\n");
        config.write(QStringLiteral("mimeapps.list"),
                     "[Default Applications]\ntext/plain=opener.desktop\n"
                     "inode/directory=opener.desktop\nx-scheme-handler/lwtest=opener.desktop\n");
        theme(
            {"lw-editor-icon", "lw-helper-icon", "lw-tried-icon", "lw-launched-icon", "lw-plain"});
    }
    // GIO reads the folders once in a process: one set for every test of the program.
    static InstalledApplications& get() {
        static InstalledApplications applications;
        return applications;
    }
    void install(const QString& program) {
        bin.write(program, "#!/bin/sh\n");
        QFile::setPermissions(bin.file(program),
                              QFile::permissions(bin.file(program)) | QFileDevice::ExeOwner);
    }
    void entry(const char* id, const QByteArray& lines) {
        data.write(QStringLiteral("applications/%1.desktop").arg(QLatin1String(id)),
                   "[Desktop Entry]\nType=Application\nName=" + QByteArray(id) + "\n" + lines);
    }
    QByteArray picture(const QString& name, const QColor& color) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(color);
        image.save(data.file(name));
        return data.file(name).toUtf8();
    }
    void theme(std::initializer_list<const char*> names) {
        QDir(data.path()).mkpath(QStringLiteral("icons/hicolor/48x48/apps"));
        data.write(QStringLiteral("icons/hicolor/index.theme"),
                   "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                   "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
        for (const char* name : names)
            picture(QStringLiteral("icons/hicolor/48x48/apps/%1.png").arg(QLatin1String(name)),
                    Qt::red);
    }
};
