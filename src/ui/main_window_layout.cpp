// The controls of the main window's two tab pages, built from the value tables: the immunity
// columns from the difficulties and immunity rows, the character frames from the catalogue.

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
    const char* caption; // empty: the frame has none
    const char* tooltip; // shown on each of the frame's fields until their values are loaded
    int field_width;     // twips
    int row;
    int column;
    int column_span;
    bool with_note; // the fixed note box beside the fields
};

// The frames of the second page, each showing one group of the catalogue, in their grid cells.
constexpr CharacterFrame character_frames[] = {
    {"Frame9", CharacterGroup::weight, "", nullptr, 570, 1, 0, 1, false},
    {"Frame11", CharacterGroup::damage_bleeding_radiation, "", nullptr, 800, 1, 1, 1, false},
    {"Frame13", CharacterGroup::movements_speed, "", nullptr, 570, 2, 0, 1, false},
    {"Frame14", CharacterGroup::stamina_costs, "Ausdauer (Kosten)", nullptr, 800, 2, 1, 1, false},
    {"Frame10", CharacterGroup::modifier, "Modifikatoren der Regeneration", "a negative value", 800,
     3, 0, 2, true},
};

struct HelpFrame {
    const char* frame;
    const char* text_box;
};
constexpr HelpFrame help_frames[] = {{"Frame5", "Text1"}, {"Frame8", "Text3"}};
constexpr const char* help_caption = "Hilfe";

constexpr int immunity_field_width = 1275; // twips; room for a percent with fifteen digits
constexpr int field_height = 285;

const QString note_text = QStringLiteral(
    "This Area is still under construction. There are more options inside the Characterfile, "
    "but I dont know what they exactly do. If you know anything about the variables insude the "
    "actor.ltx give me a hint :) \n");

QGroupBox* make_frame(const QString& name, const QString& caption, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

QPlainTextEdit* make_help_box(const HelpFrame& help, QGridLayout* grid, QWidget* page)
{
    QGroupBox* frame = make_frame(QLatin1String(help.frame), QLatin1String(help_caption), page);
    auto* text = new QPlainTextEdit(frame);
    text->setObjectName(QLatin1String(help.text_box));
    text->setReadOnly(true);
    text->setFixedHeight(pixels(1575));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(text);
    grid->addWidget(frame, 0, 0, 1, -1);
    return text;
}

QLineEdit* make_field(const QString& name, int width_twips, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(pixels(width_twips));
    field->setMinimumHeight(pixels(field_height));
    return field;
}

QLabel* make_label(int index, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(label_object_name(index));
    return label;
}

} // namespace

QWidget* MainWindow::build_immunity_page()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_0"));
    auto* grid = new QGridLayout(page);
    make_help_box(help_frames[0], grid, page);

    for (size_t d = 0; d < difficulties.size(); ++d) {
        const Difficulty& difficulty = difficulties[d];
        QGroupBox* frame = make_frame(difficulty_frame_name(static_cast<int>(d)),
                                      QLatin1String(difficulty.caption), page);
        auto* rows = new QGridLayout(frame);
        rows->setColumnStretch(0, 1);
        for (int row = 0; row < immunity_row_count; ++row) {
            const int label_index = 9 * static_cast<int>(d) + row;
            rows->addWidget(
                make_label(label_index,
                           QString::fromUtf8(immunity_rows[static_cast<size_t>(row)].label), frame),
                row, 0);
            const FieldId id{static_cast<FieldArray>(d), row};
            QLineEdit* field = make_field(field_object_name(id), immunity_field_width, frame);
            add_field(id, field);
            rows->addWidget(field, row, 1);
        }
        grid->addWidget(frame, 1, static_cast<int>(d));
    }
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* MainWindow::build_character_page()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_1"));
    auto* grid = new QGridLayout(page);
    make_help_box(help_frames[1], grid, page);

    for (const CharacterFrame& entry : character_frames) {
        QGroupBox* frame =
            make_frame(QLatin1String(entry.name), QString::fromUtf8(entry.caption), page);
        auto* rows = new QGridLayout(frame);
        rows->setColumnStretch(0, 1);
        int row = 0;
        for (const CharacterRow& value : character_rows) {
            if (value.group != entry.group)
                continue;
            rows->addWidget(make_label(value.field, QString::fromUtf8(value.label), frame), row, 0);
            const FieldId id{FieldArray::textbox, value.field};
            QLineEdit* field = make_field(field_object_name(id), entry.field_width, frame);
            if (entry.tooltip)
                field->setToolTip(QLatin1String(entry.tooltip));
            add_field(id, field);
            rows->addWidget(field, row, 1);
            ++row;
        }
        if (entry.with_note) {
            auto* note = new QPlainTextEdit(note_text, frame);
            note->setObjectName(QStringLiteral("Text27"));
            note->setReadOnly(true);
            note->setMinimumWidth(pixels(4695));
            // Tall enough for the whole note without a scroll bar.
            note->setFixedHeight(6 * note->fontMetrics().lineSpacing() + 2 * note->frameWidth() +
                                 8);
            rows->addWidget(note, 0, 2, row, 1);
        } else {
            rows->setRowStretch(row, 1);
        }
        grid->addWidget(frame, entry.row, entry.column, 1, entry.column_span);
    }
    grid->setRowStretch(4, 1);
    return page;
}

} // namespace ferrowin
