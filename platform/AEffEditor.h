#pragma once

namespace platform {

class AudioEffect;
class WindowHost;

// The base of an effect's editor: it knows its effect and, while open, the window it draws in.
// The effect owns it (AudioEffect deletes its editor).
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : m_effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Takes the window; true when the editor is open on it.
    virtual bool open(WindowHost* window);
    virtual void close();

    AudioEffect* Effect() const { return m_effect; }
    WindowHost* SystemWindow() const { return m_systemWindow; }

private:
    AudioEffect* m_effect;
    WindowHost* m_systemWindow = nullptr;
};

}  // namespace platform
