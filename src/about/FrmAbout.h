#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About window: version, the maker's addresses and the documentation text.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(const QIcon& icon, QWidget* parent = nullptr);

    QString versionCaption() const;
    void setDocumentation(const QString& text);
    QString documentation() const;

    void cmdOK_Click();

private:
    QLabel* lblVersion_;
    QPlainTextEdit* txtReadMe_;
    QPushButton* cmdOK_;
};
