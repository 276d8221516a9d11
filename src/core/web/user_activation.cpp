#include "core/web/user_activation.h"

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
    for (auto* inputs : {&m_windowInputs, &m_downloadInputs}) {
        forgetExpired(*inputs, now);
        inputs->push_back(now);
    }
    m_lastInput = now;
}

void UserActivation::inputEnded(double now)
{
    for (auto* inputs : {&m_windowInputs, &m_downloadInputs}) {
        if (!inputs->empty())
            inputs->back() = now;
    }
    m_lastInput = now;
}

void UserActivation::downloadChosen(double now)
{
    forgetExpired(m_downloadInputs, now);
    m_downloadInputs.push_back(now);
}

void UserActivation::pageRequested()
{
    m_unpromptedDownload = true;
    m_refusalsListed = 0;
}

void UserActivation::pageCommitted(double now)
{
    m_windowInputs.clear();
    m_downloadInputs.clear();
    if (now - m_lastInput <= inputLifetime)
        pageRequested();
}

bool UserActivation::takeWindow(double now)
{
    return take(m_windowInputs, now);
}

UserActivation::Download UserActivation::takeDownload(double now)
{
    if (take(m_downloadInputs, now) || std::exchange(m_unpromptedDownload, false))
        return Download::allowed;
    if (m_refusalsListed == listedRefusals)
        return Download::refusedUnlisted;
    ++m_refusalsListed;
    return Download::refused;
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
