#pragma once

#include <string>

namespace platform {

// How serious an alert is; backends choose the look from it.
enum class AlertLevel { Stop, Caution, Plain };

struct AlertRequest {
    AlertLevel level = AlertLevel::Plain;
    std::string title;
    std::string message;          // plain text, shown as it stands; '\n' breaks lines
    std::string defaultButton;    // chosen by Return
    std::string alternateButton;  // empty: the alert has one button
    std::string iconPath;         // an image file; empty: no icon
    void* parent = nullptr;       // native window handle; null: the default dialog parent
};

enum class AlertAnswer {
    Default,    // the default button
    Alternate,  // the alternate button, Escape or closing the alert
    Failed,     // the alert could not be shown
};

// Shows modal alerts and waits for the user's answer.
class AlertHost {
public:
    virtual ~AlertHost() = default;

    // Runs the alert with the modal depth raised for as long as it is up.
    AlertAnswer Show(const AlertRequest& request);

protected:
    virtual AlertAnswer Run(const AlertRequest& request) = 0;
};

// The host the program uses; null until start-up installs one (alerts then fail).
AlertHost* GetAlertHost();
// Returns the previous host.
AlertHost* SetAlertHost(AlertHost* host);

}  // namespace platform
