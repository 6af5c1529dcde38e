#include "app/door_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon doorIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The door frame, dark inside.
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(6.5, 2.5, 12, 19));
    // The door leaf swung open towards the viewer, with its knob.
    p.setBrush(QColor(176, 120, 56));
    const QPointF leaf[] = {{6.5, 2.5}, {13.5, 5.0}, {13.5, 23.0}, {6.5, 21.5}};
    p.drawPolygon(leaf, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 90));
    p.drawEllipse(QPointF(11.8, 13.5), 1.2, 1.2);
    return QIcon(pixmap);
}
