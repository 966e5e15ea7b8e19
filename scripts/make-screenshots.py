#!/usr/bin/env python3
"""Plays the default level through `holdline script` and takes the README's screenshots.

Usage: scripts/make-screenshots.py PATH/TO/holdline OUTPUT_DIR

A simple player builds a serpentine maze of guns across the construction zone, with anti-air guns
in the middle of its walls for the flyers, and upgrades its towers with the money that comes in. It
takes pictures, 1080 x 1920 (a phone's screen at twice the logical size), of the main menu, the
finished maze with the zone open (the building grid and the enemies' route), the battle in the
maze with its effects, a wave of flyers, a selected tower's panel and the win panel. The game is a pure function of the seed and the commands, so the
pictures come out the same on every run.
"""
import json
import os
import subprocess
import sys

# Walls of the maze, top to bottom, each with its gap at the other end than the one above; a rock
# (a walk blocker of the level) may stand in for a tower.
WALLS = [
    (8, range(-4, 4)),
    (6, [-4, -2, -1, 0, 1, 2, 3, 4]),  # the gap beside the corner: a rock stands below (-4, 6)
    (4, range(-4, 4)),
    (2, [-3, -2, -1, 0, 1, 2, 4]),
]
# Flyers come straight down the middle, over the maze: anti-air guns stand in the walls there.
PLAN = [(x, y, "Anti-Air" if x == 0 else "Gun") for y, xs in WALLS for x in xs]
# More of them below the maze, beside the enemies' last stretch.
PLAN += [(x, 1, "Anti-Air") for x in (1, 2, 3, 4)]
COST = {"Gun": 10, "Anti-Air": 20}


class Game:
    def __init__(self, holdline, seed):
        self.proc = subprocess.Popen([holdline, "script", "--seed", str(seed)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        return reply

    def must(self, **command):
        reply = self.send(**command)
        if not reply["ok"]:
            raise SystemExit(f"{command}: {reply['error']}")
        return reply

    def press(self, control):
        return self.send(cmd="press", control=control)["ok"]

    def advance(self, seconds):
        self.must(cmd="advance", seconds=seconds)

    def state(self):
        return self.must(cmd="state")

    def shot(self, path):
        # The view tells effects from what changed between two looks: one look two frames
        # before the picture lets the shots' flashes and the bursts of the moment show.
        warm = path + ".warm.png"
        self.must(cmd="screenshot", file=warm, scale=0.1)
        os.remove(warm)
        self.must(cmd="frames", count=2)
        self.must(cmd="screenshot", file=path, scale=2)
        print("wrote", path)

    def close(self):
        self.send(cmd="quit")
        self.proc.wait()


refused = {}


def build(game, state, plan):
    """Builds the next affordable towers of the plan; returns the cells still to build."""
    left = []
    chosen = None
    for cell in plan:
        x, y, kind = cell
        if state["money"] < COST[kind]:
            left.append(cell)
            continue
        if (not state["zoneShown"] or chosen != kind) and not game.press("Shop:" + kind):
            left.append(cell)
            continue
        chosen = kind
        before = len(state["towers"])
        game.send(cmd="tap", x=x, y=y)
        state = game.state()
        if len(state["towers"]) == before:
            # Refused for now (an enemy near, or it would trap one); given up after a few tries.
            refused[cell] = refused.get(cell, 0) + 1
            if refused[cell] < 40:
                left.append(cell)
    return left, state


def upgrade(game, state):
    """Upgrades the cheapest tower that can be, through its selection panel."""
    # Anti-air a level ahead of the guns: flyers skip the maze.
    towers = sorted(state["towers"], key=lambda t: (t["level"] - (t["name"] == "Anti-Air"), -t["y"]))
    for t in towers:
        if t["upgrading"] or t["level"] >= 4:
            continue
        game.send(cmd="tap", x=t["x"], y=t["y"])
        s = game.state()
        if s["shown"]["upgradeMenu"] and s["upgradeButtonPressable"]:
            game.press("Upgrade")
            game.send(cmd="tap", x=-3, y=9)  # open ground above the zone: the panel closes
            return True
        game.send(cmd="tap", x=-3, y=9)
        return False
    return False


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    holdline, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    game = Game(holdline, seed=7)
    game.shot(os.path.join(out, "main-menu.png"))
    game.press("easy")  # the simple player below wins on easy
    game.press("NewGame")
    game.advance(1.5)
    plan = PLAN
    state = game.state()
    plan, state = build(game, state, plan)
    game.press("Start")
    took = set()
    wave = -1
    while True:
        game.advance(0.5)
        state = game.state()
        if state["shown"]["winMenu"] or state["shown"]["gameOverMenu"]:
            break
        if state["wave"] != wave:
            wave = state["wave"]
            print("wave", wave + 1, "lives", state["lives"], "money", state["money"], file=sys.stderr)
        if plan:
            plan, state = build(game, state, plan)
        # Not in the last wave: a selection panel left open would show under the win panel.
        if state["money"] >= (40 if plan else 12) and state["wave"] < state["waves"] - 1:
            upgrade(game, state)
        if not plan and "maze" not in took and state["money"] >= 10 and game.press("Shop:Gun"):
            # The finished maze with the zone open: the free cells and the enemies' route.
            game.advance(0.7)  # a refusal's warning has stopped blinking
            if game.state()["zoneShown"]:
                game.shot(os.path.join(out, "maze.png"))
                took.add("maze")
        if state["zoneShown"] or game.state()["zoneShown"]:
            game.send(cmd="tap", x=-3, y=9)
        state = game.state()
        if "battle" not in took and state["wave"] >= 7 and len(state["bullets"]) >= 6 and len(state["enemies"]) >= 9:
            game.shot(os.path.join(out, "battle.png"))
            took.add("battle")
        flyers = [e for e in state["enemies"] if e["air"] and 1 < e["y"] < 12]
        if "flyers" not in took and state["wave"] in (9, 14, 18) and len(flyers) >= 5 and state["bullets"]:
            game.shot(os.path.join(out, "flyers.png"))
            took.add("flyers")
        if "selection" not in took and state["wave"] >= 9 and state["towers"]:
            t = max(state["towers"], key=lambda t: (t["level"] < 4, t["level"], t["y"]))
            game.send(cmd="tap", x=t["x"], y=t["y"])
            s = game.state()
            if s["shown"]["upgradeMenu"] and s["upgradeButtonPressable"] and not s["shown"]["upgradingMenu"]:
                game.shot(os.path.join(out, "selection.png"))
                took.add("selection")
            game.send(cmd="tap", x=-3, y=9)
    state = game.state()
    if state["shown"]["winMenu"]:
        game.shot(os.path.join(out, "win.png"))
    else:
        game.shot(os.path.join(out, "game-over.png"))
    print("won" if state["shown"]["winMenu"] else "lost", "with score", state["score"], "and",
          state["lives"], "lives at wave", state["wave"] + 1)
    missing = sorted({"maze", "battle", "flyers", "selection"} - took)
    if missing:
        print("no moment for", ", ".join(missing), file=sys.stderr)
    game.close()


if __name__ == "__main__":
    main()
