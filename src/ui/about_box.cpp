#include "ui/about_box.h"

#include "platform/program_texts.h"

#include "ferrowin_version.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ferrowin {

QString version_text()
{
    return text_of("[about_version]")
        .arg(QStringLiteral("%1.%2.%3")
                 .arg(version::major)
                 .arg(version::minor)
                 .arg(version::revision));
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto make_label = [](const char* name, QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        return label;
    };
    contact_ = make_label("lblTitle", frame);
    version_ = make_label("lblVersion", frame);
    description_ = make_label("lblDescription", frame);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addWidget(contact_);
    frame_layout->addWidget(version_);
    frame_layout->addWidget(description_);

    // An etched line between the frame and the lower row.
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    notice_ = make_label("lblDisclaimer", this);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* lower = new QGridLayout;
    lower->addWidget(notice_, 0, 0);
    lower->addWidget(ok, 0, 1, Qt::AlignTop);
    lower->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(line);
    layout->addLayout(lower);

    retranslate();
    ok->setFocus();
    setFixedSize(QSize(382, 241).expandedTo(sizeHint()));
}

void AboutBox::retranslate()
{
    setWindowTitle(text_of("[about_caption]"));
    contact_->setText(
        text_of("[about_contact]").arg(QStringLiteral("ferrowin.feedback@example.org")));
    version_->setText(version_text());
    description_->setText(text_of("[about_description]"));
    notice_->setText(text_of("[about_notice]")
                         .arg(QDir::toNativeSeparators(
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/backups"))));
}

} // namespace ferrowin
