#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One section of a grouped form: an optional header, rows on a rounded card, an optional footer
// in caption type. Texts are shown as plain text, whatever they hold.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString &header = {}, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    QVBoxLayout *rows() const { return rows_; }
    void setHeader(const QString &header);
    void setFooter(const QString &footer);
    QLabel *footerLabel() const { return footer_; }
    QWidget *headerRow() const { return headerRow_; }

    // A caption label in the secondary text colour, wrapping, for notes under a control.
    static QLabel *caption(const QString &text, QWidget *parent);

private:
    QWidget *headerRow_;
    QLabel *header_;
    QWidget *card_;
    QVBoxLayout *rows_;
    QLabel *footer_;
};
