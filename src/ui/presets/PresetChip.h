#pragma once

#include "core/Salvo.h"

#include <QAbstractButton>

struct SalvoDiff;

// One preset on the rail. Live when the routing already matches it (a label that does nothing
// when clicked), else a fire button that asks for a confirmation through `fireRequested`. A chip
// that cannot fire stays an enabled widget that refuses the click, so that its context menu
// (update, delete) is still offered.
class PresetChip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Form { live, fire, disabled };

    explicit PresetChip(const Salvo &salvo, QWidget *parent = nullptr);

    const Salvo &salvo() const { return salvo_; }
    void setSalvo(const Salvo &salvo);
    Form form() const { return form_; }
    // The chip's form from the preset's diff against the present routing.
    static Form formFor(const SalvoDiff &diff, bool connected);
    void setForm(Form form);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void fireRequested(const Salvo &salvo);
    void updateRequested(const Salvo &salvo);
    void deleteRequested(const Salvo &salvo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QFont chipFont() const;
    QString symbol() const;
    void describe();

    Salvo salvo_;
    Form form_ = Form::disabled;
};
