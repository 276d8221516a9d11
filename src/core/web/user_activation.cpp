#include "core/web/user_activation.h"

#include <algorithm>
#include <utility>

namespace kovi {

namespace {

void forgetExpired(std::deque<double>& inputs, double now)
{
    while (!inputs.empty() && now - inputs.front() > UserActivation::inputLifetime)
        inputs.pop_front();
}

} // namespace

void UserActivation::inputBegan(double now)
{
    forgetExpired(m_inputs, now);
    m_inputs.push_back(now);
    m_pressHeld = true;
}

void UserActivation::inputEnded(double now)
{
    if (std::exchange(m_pressHeld, false) && !m_inputs.empty())
        m_inputs.back() = now;
}

void UserActivation::pressFocusedField()
{
    // The page tells after the press has reached it, so the press is the last input seen.
    if (!m_inputs.empty())
        m_inputs.pop_back();
    m_pressHeld = false;
}

void UserActivation::keyPressed(double now)
{
    forgetExpired(m_keysUntold, now);
    m_keysUntold.push_back(now);
}

void UserActivation::keyReached(bool control, double now)
{
    // A page tells of each key it receives, a held key's repeats too: those find none untold.
    const std::optional<double> pressed = takeOldest(m_keysUntold, now);
    if (pressed && control)
        counted(*pressed, now);
}

void UserActivation::chordPressed(double now)
{
    forgetExpired(m_chordsUntold, now);
    m_chordsUntold.push_back(now);
}

void UserActivation::chordReached(double now)
{
    // Told of apart from Return and Space: a key of one kind the page never received (the
    // engine kept it) is never counted for one of the other.
    if (const std::optional<double> pressed = takeOldest(m_chordsUntold, now))
        counted(*pressed, now);
}

void UserActivation::downloadChosen(double now)
{
    forgetExpired(m_chosenDownloads, now);
    m_chosenDownloads.push_back(now);
}

void UserActivation::pageRequested()
{
    m_unpromptedDownload = true;
    m_refusalsListed = 0;
}

void UserActivation::pageCommitted(double now)
{
    // An input the old page left unused is what led to this one; it goes with the old page.
    forgetExpired(m_inputs, now);
    if (!m_inputs.empty())
        m_unpromptedDownload = true;
    m_inputs.clear();
    m_keysUntold.clear();
    m_chordsUntold.clear();
    m_chosenDownloads.clear();
    m_pressHeld = false;
}

bool UserActivation::takeWindow(double now)
{
    return take(m_inputs, now);
}

UserActivation::Download UserActivation::takeDownload(double now)
{
    if (take(m_chosenDownloads, now) || take(m_inputs, now) || std::exchange(m_unpromptedDownload, false))
        return Download::allowed;
    if (m_refusalsListed == listedRefusals)
        return Download::refusedUnlisted;
    ++m_refusalsListed;
    return Download::refused;
}

std::optional<double> UserActivation::takeOldest(std::deque<double>& untold, double now)
{
    forgetExpired(untold, now);
    if (untold.empty())
        return std::nullopt;
    const double pressed = untold.front();
    untold.pop_front();
    return pressed;
}

void UserActivation::counted(double pressed, double now)
{
    // In the order the inputs came: a press into a field since then is still the last one.
    forgetExpired(m_inputs, now);
    m_inputs.insert(std::upper_bound(m_inputs.begin(), m_inputs.end(), pressed), pressed);
}

bool UserActivation::take(std::deque<double>& inputs, double now)
{
    forgetExpired(inputs, now);
    if (inputs.empty())
        return false;
    inputs.pop_front();
    return true;
}

} // namespace kovi
