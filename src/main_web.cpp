// The page's entry: the one place that wires the page's host and the game together. The game
// runs on the page's own thread, yielding to it, until the game ends.
#include "game/game.h"
#include "platform/web/web_host.h"

int main() {
  korvela::WebHost host;
  host.KeepPlaces(korvela::CanContinueAt);
  return host.Run([](korvela::Host& game_host) { return korvela::RunGame(game_host); });
}
