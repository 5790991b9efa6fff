// The controls of the main window's two tab pages, built from the value tables: the immunity
// columns from the difficulties and immunity rows, the character frames from the catalogue.

#include "ui/field_names.h"
#include "ui/main_window.h"

#include "values/character_values.h"
#include "values/immunity_tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace ferrowin {

namespace {

// Positions in the window's layout are in twips, 15 to a pixel at 96 dots per inch.
constexpr int twips_per_pixel = 15;
constexpr int pixels(int twips)
{
    return twips / twips_per_pixel;
}

struct CharacterFrame {
    const char* name;
    CharacterGroup group;
    int row;
    int column;
    int column_span;
    bool with_note; // the fixed note box beside the fields
};

// The frames of the second page, each showing one group of the catalogue, in their grid cells.
// They stand here in reading order, which is also the order the Tab key visits them in. Only
// the stamina costs and the modifiers have captions (MainWindow::retranslate).
constexpr CharacterFrame character_frames[] = {
    {"Frame9", CharacterGroup::weight, 1, 0, 1, false},
    {"Frame11", CharacterGroup::damage_bleeding_radiation, 1, 1, 1, false},
    {"Frame13", CharacterGroup::movements_speed, 2, 0, 1, false},
    {"Frame14", CharacterGroup::stamina_costs, 2, 1, 1, false},
    {"Frame10", CharacterGroup::modifier, 3, 0, 2, true},
};

struct HelpFrame {
    const char* frame;
    const char* text_box;
};
constexpr HelpFrame help_frames[] = {{"Frame5", "Text1"}, {"Frame8", "Text3"}};

constexpr int field_height = 285;

QGroupBox* make_frame(const QString& name, QWidget* parent)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    return frame;
}

// A box the user reads but does not type into: a mouse click may select its text for copying, but
// the Tab key passes it by.
void make_read_only_box(QPlainTextEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QPlainTextEdit* make_help_box(const HelpFrame& help, QGridLayout* grid, QWidget* page)
{
    QGroupBox* frame = make_frame(QLatin1String(help.frame), page);
    auto* text = new QPlainTextEdit(frame);
    text->setObjectName(QLatin1String(help.text_box));
    make_read_only_box(text);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(text);
    grid->addWidget(frame, 0, 0, 1, -1);
    return text;
}

// The field's width follows its font; MainWindow::size_fields() sets it.
QLineEdit* make_field(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumHeight(pixels(field_height));
    return field;
}

// The label names its field for focus and screen readers. It has no access key of its own: the
// nine immunity labels stand in four frames alike, so their keys would clash.
QLabel* make_label(FieldId id, QLineEdit* field, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(label_object_name(id));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    return label;
}

// Narrow margins and spacing: the four immunity columns, each field wide enough for a value of 12
// characters, stand side by side on a screen 1280 pixels wide at 150 %, 853 pixels.
QGridLayout* make_page_grid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 4, 2, 4);
    grid->setSpacing(2);
    return grid;
}

// The blank that ends each label ("Feuer: ") keeps it apart from its field.
QGridLayout* make_frame_grid(QGroupBox* frame)
{
    auto* rows = new QGridLayout(frame);
    rows->setContentsMargins(2, 6, 2, 6);
    rows->setHorizontalSpacing(0);
    return rows;
}

// The tab key visits the fields in this order and skips everything between them.
void set_tab_order(const QList<QLineEdit*>& fields)
{
    for (qsizetype i = 1; i < fields.size(); ++i)
        QWidget::setTabOrder(fields[i - 1], fields[i]);
}

} // namespace

QWidget* MainWindow::build_immunity_page()
{
    auto* page = new QWidget;
    auto* grid = make_page_grid(page);
    immunity_help_.text = make_help_box(help_frames[0], grid, page);
    immunity_help_.frame = static_cast<QGroupBox*>(immunity_help_.text->parentWidget());

    // Down each column, the columns from left to right.
    QList<QLineEdit*> order;
    for (size_t d = 0; d < difficulties.size(); ++d) {
        const Difficulty& difficulty = difficulties[d];
        QGroupBox* frame = make_frame(difficulty_frame_name(static_cast<int>(d)), page);
        frame->setTitle(QLatin1String(difficulty.caption));
        auto* rows = make_frame_grid(frame);
        rows->setColumnStretch(0, 1);
        for (int row = 0; row < immunity_row_count; ++row) {
            const FieldId id = FieldId::immunity(static_cast<int>(d), row);
            QLineEdit* field = make_field(field_object_name(id), frame);
            labels_[id] = make_label(id, field, frame);
            rows->addWidget(labels_[id], row, 0);
            add_field(id, field);
            rows->addWidget(field, row, 1);
            order << field;
        }
        grid->addWidget(frame, 1, static_cast<int>(d));
    }
    set_tab_order(order);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* MainWindow::build_character_page()
{
    auto* page = new QWidget;
    auto* grid = make_page_grid(page);
    character_help_.text = make_help_box(help_frames[1], grid, page);
    character_help_.frame = static_cast<QGroupBox*>(character_help_.text->parentWidget());

    // Frame by frame in reading order, each frame from top to bottom.
    QList<QLineEdit*> order;
    for (const CharacterFrame& entry : character_frames) {
        QGroupBox* frame = make_frame(QLatin1String(entry.name), page);
        if (entry.group == CharacterGroup::modifier)
            modifier_frame_ = frame;
        else if (entry.group == CharacterGroup::stamina_costs)
            stamina_frame_ = frame;
        auto* rows = make_frame_grid(frame);
        rows->setColumnStretch(0, 1);
        int row = 0;
        for (const CharacterRow& value : character_rows) {
            if (value.group != entry.group)
                continue;
            const FieldId id = FieldId::character(value.field);
            QLineEdit* field = make_field(field_object_name(id), frame);
            labels_[id] = make_label(id, field, frame);
            rows->addWidget(labels_[id], row, 0);
            add_field(id, field);
            rows->addWidget(field, row, 1);
            order << field;
            ++row;
        }
        if (entry.with_note) {
            note_ = new QPlainTextEdit(frame);
            note_->setObjectName(QStringLiteral("Text27"));
            make_read_only_box(note_);
            note_->setMinimumWidth(pixels(4695));
            rows->addWidget(note_, 0, 2, row, 1);
        } else {
            rows->setRowStretch(row, 1);
        }
        grid->addWidget(frame, entry.row, entry.column, 1, entry.column_span);
    }
    set_tab_order(order);
    grid->setRowStretch(4, 1);
    return page;
}

} // namespace ferrowin
