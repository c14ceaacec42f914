#pragma once

#include "platform/signature/SignatureResult.h"

#include <QWidget>

class QLabel;

// The strip above the document that tells what checking the shown extract's
// electronic signature found: who signed and when, the certificate, whether
// its chain was checked; red when the document does not match its signature.
class SignatureStrip : public QWidget
{
    Q_OBJECT
public:
    enum class State { Hidden, Checking, Verified, Mismatch, NotTrusted, NoSignature, CannotCheck };

    explicit SignatureStrip(QWidget *parent = nullptr);

    void clear();
    void showChecking();
    // caFileSet: the settings name CA certificates (else the chain is not checked).
    void showResult(const SignatureResult &result, bool caFileSet);

    State state() const { return m_state; }
    QString text() const;
    QColor background() const;

    // The strip's text for a result, as rich text.
    static QString textFor(const SignatureResult &result, bool caFileSet);

private:
    void setLook(State state, const QColor &background, const QColor &foreground);

    QLabel *m_label = nullptr;
    State m_state = State::Hidden;
};
