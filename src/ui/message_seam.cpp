#include "ui/message_seam.h"

#include <QMessageBox>

namespace ferrowin {

namespace {
bool is_recording = false;
QList<MessageSeam::Shown> recorded;

QMessageBox::Icon box_icon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::information:
        return QMessageBox::Information;
    case MessageIcon::warning:
        return QMessageBox::Warning;
    case MessageIcon::critical:
        break;
    }
    return QMessageBox::Critical;
}
} // namespace

void MessageSeam::show(QWidget* parent, const QString& text, MessageIcon icon)
{
    if (is_recording) {
        recorded.append({program_title, text, icon});
        return;
    }
    QMessageBox box(box_icon(icon), program_title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("message_box"));
    box.exec();
}

void MessageSeam::start_recording()
{
    is_recording = true;
    recorded.clear();
}

QList<MessageSeam::Shown> MessageSeam::take_recorded()
{
    QList<Shown> taken = recorded;
    recorded.clear();
    return taken;
}

bool MessageSeam::recording()
{
    return is_recording;
}

} // namespace ferrowin
