#pragma once
// The splash window shown while the program starts.
#include <QLabel>
#include <QWidget>

#include "app/Forms.h"

namespace lv {

class splashForm : public QWidget, public SingleForm<splashForm> {
    Q_OBJECT
public:
    splashForm();
    QLabel* Label1 = nullptr;
    void Form_Load() {}
};

}  // namespace lv
