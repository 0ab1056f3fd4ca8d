// When the empty-display message shows, and what it says: the decisions of the message
// over an empty data display, apart from its drawing (HVLogoView).
//
// "ShowLogo" sets the text ("No timings matching search query" when its user info has a
// "search" entry, else "No timings selected") and, unless the message already shows fully,
// shows it 0.5 s later; an earlier show still pending is dropped first, so at most one
// waits. "HideLogo" drops the pending show and hides the message at once. A "ShowLogo"
// followed within 0.5 s by "HideLogo" therefore never shows anything.
//
// The alphas are the values the view animates to (as an animated property reads its new
// value at once, a fade under way counts as done); `changed` tells the view to start. The
// delay runs on Scheduler::shared() and is cancelled when the state goes. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class HVLogoState : public QObject
{
    Q_OBJECT

public:
    static constexpr double kShowDelay = 0.5;
    static inline const QString kNoTimingsSelected = QStringLiteral("No timings selected");
    static inline const QString kNoTimingsMatchingSearch = QStringLiteral("No timings matching search query");

    // Starts with the alphas the window's description gives the message.
    explicit HVLogoState(double viewAlpha = 1, double labelAlpha = 1, QObject* parent = nullptr);
    ~HVLogoState() override;

    // The handlers of "ShowLogo" (with its user info) and "HideLogo".
    void showLogo(const QVariantMap& userInfo);
    void reallyShowLogo();
    void hideLogo();

    // Whether a show waits for its delay.
    bool showIsPending() const;

    QString text() const { return m_text; }
    double viewAlpha() const { return m_viewAlpha; }
    double labelAlpha() const { return m_labelAlpha; }

signals:
    // The text or a target alpha changed.
    void changed();

private:
    QString m_text = kNoTimingsSelected;
    double m_viewAlpha;
    double m_labelAlpha;
};
