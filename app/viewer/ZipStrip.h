#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;

// The strip above the document for a ZIP that holds several extracts: a
// button for each, the one shown pressed; a click shows another.
class ZipStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ZipStrip(QWidget *parent = nullptr);

    // Lists the extracts (unpacked under folder) of the ZIP at zipPath and
    // presses the first; hides the strip when there are fewer than two.
    void showExtracts(const QString &zipPath, const QString &folder, const QStringList &extracts);
    void clear();
    QStringList extracts() const { return m_extracts; }
    QString current() const;

Q_SIGNALS:
    void extractChosen(const QString &path);

private:
    QLabel *m_caption = nullptr;
    QWidget *m_buttonRow = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QButtonGroup *m_group = nullptr;
    QStringList m_extracts;
};
