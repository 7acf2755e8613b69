#pragma once
// A large button with a picture above its caption; the caption wraps over
// as many lines as the button's width needs.
#include <QPushButton>

class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    PictureButton(const QString &caption, const QString &picture, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};
