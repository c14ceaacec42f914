#pragma once

#include "engine/signature/SignatureResult.h"

#include <QWidget>

class QLabel;

// The strip above the document that tells what checking the shown extract's
// electronic signature found: who signed and when, the certificate, whether
// its chain was checked. Green only when the signer is confirmed by a chain to
// a CA of the CA file; amber when the document matches its signature but the
// signer is not confirmed, with how to name the CA file; red when the document
// does not match its signature.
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

    // The strip's text for a result, as rich text; settingsFile is the
    // settings file as named to the user, where the CA file is set.
    static QString textFor(const SignatureResult &result, bool caFileSet, const QString &settingsFile);

private:
    void setLook(State state, const QColor &background, const QColor &foreground);

    QLabel *m_label = nullptr;
    State m_state = State::Hidden;
};
