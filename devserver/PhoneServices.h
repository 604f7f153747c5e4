#pragma once
#include <string>

#include "devserver/GameActions.h"
#include "devserver/GameStore.h"

namespace devserver {

// The services a phone reaches through its Java side, simulated for the desktop player: the social platform's login
// and the payment page. After the page the player reports the end of the payment as the phone's Java side does.
class PhoneServices {
public:
    PhoneServices(GameStore& store, GameActions& actions) : store_(store), actions_(actions) {}

    // A login to the simulated social platform: the same nickname is the same account; every login gets a fresh
    // token, which the binding action checks. Answers {"accountId", "token", "nickname"}.
    ActionResult socialLogin(const std::string& nickname);
    // Pays an open order and credits its good. 404 for an unknown order, 409 for one already paid.
    ActionResult pay(const std::string& orderId);
    // The page a person sees; its button posts back to pay.
    ActionResult payPage(const std::string& orderId);

private:
    GameStore& store_;
    GameActions& actions_;
};

}  // namespace devserver
