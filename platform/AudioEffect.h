#pragma once

#include <cstdint>

namespace platform {

class AEffEditor;
class AudioEffect;

// The host's callback of a plug-in. The editor runs as its own program and passes none.
using AudioHostCallback = std::intptr_t (*)(AudioEffect* effect, std::int32_t opcode, std::int32_t index,
                                            std::intptr_t value, void* ptr, float opt);

// The base of an audio effect in the shape of a plug-in: it owns its editor and deletes it when it
// goes. No audio is processed.
class AudioEffect {
public:
    AudioEffect(AudioHostCallback host, std::int32_t programCount, std::int32_t parameterCount);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Takes the editor as the effect's own; a non-null editor sets the has-editor flag.
    void SetEditor(AEffEditor* editor);
    AEffEditor* Editor() const { return m_editor; }
    bool HasEditor() const { return m_hasEditor; }

    AudioHostCallback Host() const { return m_host; }
    std::int32_t ProgramCount() const { return m_programCount; }
    std::int32_t ParameterCount() const { return m_parameterCount; }

    virtual void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames);

private:
    AudioHostCallback m_host;
    std::int32_t m_programCount;
    std::int32_t m_parameterCount;
    AEffEditor* m_editor = nullptr;
    bool m_hasEditor = false;
};

}  // namespace platform
