#include "about/FrmAbout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "startup/Version.h"

FrmAbout::FrmAbout(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Information About Lanternwick"));
    setWindowIcon(icon);
    auto* layout = new QVBoxLayout(this);
    lblVersion_ = new QLabel(
        Version::labelCaption(Version::major(), Version::minor(), Version::buildPlatformText()),
        this);
    txtReadMe_ = new QPlainTextEdit(this);
    txtReadMe_->setReadOnly(true);
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &FrmAbout::cmdOK_Click);
    layout->addWidget(lblVersion_);
    layout->addWidget(txtReadMe_);
    layout->addWidget(cmdOK_);
}

QString FrmAbout::versionCaption() const {
    return lblVersion_->text();
}

void FrmAbout::setDocumentation(const QString& text) {
    txtReadMe_->setPlainText(text);
}

QString FrmAbout::documentation() const {
    return txtReadMe_->toPlainText();
}

void FrmAbout::cmdOK_Click() {
    hide();
}
