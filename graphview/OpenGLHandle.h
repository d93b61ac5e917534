#pragma once
// The member through which a layer or a tool owns its GL resources: a State record made on the
// render thread at the first frame of each context of the owning view, from the arguments given
// here, and deleted with its own context current (see OpenGLComponent). A non-const lvalue
// argument (the view, a model) is kept by reference; anything else is copied, since the State is
// made again for every context, long after the arguments' own lifetimes. get() is null until then, and again once the
// context has closed.
//
// Made and destroyed on the message thread; get() inside the owner's frames. The handle must not
// outlive its owner, and is never copied or moved: the owner holds the addresses of its members.

#include "OpenGLComponent.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace varnok_audio
{

template <typename State> class OpenGLHandle
{
public:
    template <typename... Args>
    explicit OpenGLHandle(OpenGLComponent& ownerToUse, Args&&... args)
        : owner(ownerToUse), creator(makeCreator(std::forward<Args>(args)...)), releaser([this] { release(); })
    {
        owner.registerHandle(&creator, &releaser);
    }

    ~OpenGLHandle()
    {
        owner.unregisterHandle(&creator);
        if (state != nullptr)
            owner.retireOpenGLState([retired = std::exchange(state, nullptr)] { delete retired; });
    }

    OpenGLHandle(const OpenGLHandle&) = delete;
    OpenGLHandle& operator=(const OpenGLHandle&) = delete;

    State* get() const { return state; }

private:
    template <typename Arg>
    using Kept = std::conditional_t<std::is_lvalue_reference_v<Arg> && ! std::is_const_v<std::remove_reference_t<Arg>>,
                                    Arg, std::decay_t<Arg>>;

    template <typename... Args> std::function<void()> makeCreator(Args&&... args)
    {
        return [this, arguments = std::tuple<Kept<Args>...>(std::forward<Args>(args)...)]
        {
            // The owner releases every state when its context closes, so none is left to replace.
            jassert(state == nullptr);
            state = std::apply([](auto&... a) { return std::make_unique<State>(a...); }, arguments).release();
        };
    }

    void release() { delete std::exchange(state, nullptr); }

    OpenGLComponent& owner;
    std::function<void()> creator;
    std::function<void()> releaser;
    State* state = nullptr;
};

} // namespace varnok_audio
