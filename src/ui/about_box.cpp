/*
 * Builds the about dialog and the helpers that let a path wrap only after its separators. The
 * constructor lays out three word-wrapped labels in a frame, an etched line, and a row with a
 * selectable notice beside the OK button. It then calls retranslate(), which fills every text from
 * the program text table and calls fit() to fix the size. The notice's height follows its width,
 * and a copy from it drops the break marks that breakable_path() added.
 */
#include "ui/about_box.h"

#include "platform/program_texts.h"

#include "ferrowin_version.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ferrowin {

namespace {

// Three marks: the zero-width space allows a break after a separator, the word joiner forbids one
// elsewhere, and the no-break space replaces a plain space.
constexpr QChar zero_width_space(0x200B);
constexpr QChar word_joiner(0x2060);
constexpr QChar no_break_space(0x00A0);

// A text like a label's that the user can select and copy, whose height follows its width; the
// marks of breakable_path() stay out of a copy.
class SelectableText : public QTextEdit {
public:
    explicit SelectableText(QWidget* parent)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WordWrap);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Lays out a clone at the given width, so the shown document's own text width stays untouched,
    // and adds the frame on both sides.
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> laid_out(document()->clone());
        laid_out->setTextWidth(width - 2 * frameWidth());
        return static_cast<int>(std::ceil(laid_out->size().height())) + 2 * frameWidth();
    }
    QSize sizeHint() const override
    {
        // About thirty average characters wide, with the height that heightForWidth() gives at
        // that width.
        const int width = 30 * fontMetrics().averageCharWidth();
        return {width, heightForWidth(width)};
    }
    // The layout may shrink the notice to any width but no lower than one line.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* data = new QMimeData;
        // The selection goes out as plain text without break marks, so a copied path is the real
        // one.
        data->setText(without_break_marks(textCursor().selection().toPlainText()));
        return data;
    }
};

} // namespace

// For "C:\a b" this gives C, joiner, colon, joiner, backslash, zero-width space, a, joiner,
// no-break space, joiner, b: no joiner follows the last character.
QString breakable_path(const QString& path)
{
    QString shown;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Qt breaks at a space whatever joins it.
        shown += path[i] == QLatin1Char(' ') ? no_break_space : path[i];
        if (path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\'))
            shown += zero_width_space;
        else if (i + 1 < path.size())
            shown += word_joiner;
    }
    return shown;
}

// A no-break space that was already in the text before breakable_path() also comes back as a
// space.
QString without_break_marks(QString text)
{
    return text.remove(zero_width_space)
        .remove(word_joiner)
        .replace(no_break_space, QLatin1Char(' '));
}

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
    // The dialog deletes itself once closed, so its pointer must not be used after that.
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

    notice_ = new SelectableText(this);
    notice_->setObjectName(QStringLiteral("lblDisclaimer"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* lower = new QGridLayout;
    lower->addWidget(notice_, 0, 0);
    lower->addWidget(ok, 0, 1, Qt::AlignTop);
    // Only the notice's column stretches, so the OK button keeps its own width at the top right.
    lower->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(line);
    layout->addLayout(lower);

    // The texts must be set before the size is fixed, because fit() measures them.
    retranslate();
    ok->setFocus();
}

// The box's size fits its texts at its width, the notice's lines included.
void AboutBox::fit()
{
    // Activating first makes sizeHint() reflect texts that were just changed.
    layout()->activate();
    const int width = std::max(382, sizeHint().width());
    // The box is at least 382 by 241. For example, a hint 350 wide gives a width of 382, and the
    // height is the largest of 241, the hint's height and the layout's height at 382.
    setFixedSize(width, std::max({241, sizeHint().height(), layout()->totalHeightForWidth(width)}));
}

void AboutBox::retranslate()
{
    setWindowTitle(text_of("[about_caption]"));
    contact_->setText(
        text_of("[about_contact]").arg(QStringLiteral("ferrowin.feedback@example.org")));
    version_->setText(version_text());
    description_->setText(text_of("[about_description]"));
    // The notice's %1 is the backups folder below the application data folder, with native
    // separators and wrapping only after them.
    notice_->setPlainText(
        text_of("[about_notice]")
            .arg(breakable_path(QDir::toNativeSeparators(
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                QStringLiteral("/backups")))));
    fit();
}

} // namespace ferrowin
