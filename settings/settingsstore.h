// "settings.ini" and the settings value: loading fills a value from the file,
// the three saves write the parts of a value that one user action stores
// (the colour sliders and the mode, the Area tab, the Advanced tab).
//
// A file that cannot be read or written is told once through problem(); the
// value stays in effect, and every later save tries again with all that is
// not stored yet. The message comes again only after a save got through.
#ifndef LUMIVEX_SETTINGSSTORE_H
#define LUMIVEX_SETTINGSSTORE_H

#include "settings/adjustments.h"
#include "settings/settings.h"

#include <QObject>
#include <QString>

class QSettings;

class SettingsStore : public QObject
{
    Q_OBJECT

public:
    explicit SettingsStore(const QString &fileName, QObject *parent = nullptr);
    ~SettingsStore() override;

    QString fileName() const;
    // The settings object itself (a fresh one after a failed save).
    QSettings *file() const { return settings; }

    // Every key, each brought to what its control can show. A file naming no
    // port leaves `comPort` empty: the port a first start offers then stays.
    // Reads only: the file stays as it is.
    Settings load();
    // What the last load could not use as the file writes it, in the order
    // it read the keys; each has had its debug line.
    const Adjustments &adjusted() const { return adjustedOnLoad; }

    // Each save writes what its tab shares among the lights at the top
    // level, and the keys of light `light` that the tab shows: light 1's at
    // the top level, another's in its group and nowhere else.
    void saveColours(const Settings &s, int light = 1);   // the colour sliders, the mode, the light's gamma
    void saveAdvanced(const Settings &s, int light = 1);  // its screen, channels and output
    void saveZones(const Settings &s, int light = 1);     // its zones and LEDs
    // The shared values of those saves go to the current profile: the
    // top-level keys for "Default", its [Profile_<n>] group for another.
    //
    // The profiles: the current one's name (Profile), the group of each
    // profile other than "Default" with every key, and none of a profile
    // removed. Groups that hold no profile stay as they are. `chosen`, when
    // given, is the name stored as Profile instead: the one chosen by hand
    // while a rule's profile is in effect, which a next start comes back to.
    void saveProfiles(const Settings &s, const QString &chosen = QString());
    // The rules that bring a profile with the application in front.
    void saveProfileRules(const Settings &s);
    // Every key of one light (a light just added).
    void saveLight(const Settings &s, int light);
    // Light `light` (2 … 8) leaves the file; light 1 cannot.
    void removeLight(int light);

    // What a light added now has: the values of a first start, named "Light N".
    static LightSettings firstStartLight(int number);

    // Tells a problem met while loading, once the user can hear of it.
    void tellLoadProblem();

signals:
    // `problem` is a SettingsCheck::Problem; `reading`: met while loading.
    void problem(bool reading, int problem, const QString &fileName);

private:
    enum Part { AdvancedPart = 1, ZonePart = 2, GammaPart = 4 };
    void writeLightPart(const LightSettings &l, int parts);
    // Into the current profile's group, unless it is "Default"; whether it went.
    bool enterProfile(const Settings &s);
    void leaveProfile(bool entered);
    void store();
    void tell(bool reading, int problem);

    QSettings *settings = nullptr;
    // The settings object keeps the first error it met for good; after a
    // failure the next save goes through a fresh one (see store()).
    bool stale = false;
    // A problem with the file has been told and no save has succeeded since.
    bool problemTold = false;
    int problemOnLoad = 0;  // SettingsCheck::Problem met while loading
    Adjustments adjustedOnLoad;
};

#endif
