import { isTextField } from "../base/dom";
import { selectPage } from "../render/dormancy";
import { menuActions } from "./actions";
import { openFind } from "./reading/find";
import { nextHeading, previousHeading } from "./reading/headings";
import { toggleQuickOpen } from "./workspace/quick-open";

/** What a key needs to be held or not held. What isn't named isn't tested. */
interface Conditions {
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
  typing?: boolean;
}

const CTRL = { ctrl: true, shift: false };
const CTRL_SHIFT = { ctrl: true, shift: true };
const ALT = { alt: true, ctrl: false, shift: false };
const BARE = { ctrl: false, shift: false, alt: false, typing: false };

/** The first row that matches wins. A key that the menu has taken never gets here. */
const SHORTCUTS: [Conditions, key: string, action: () => unknown][] = [
  [CTRL, "o", menuActions.open],
  [CTRL_SHIFT, "o", menuActions["open-folder"]],
  [CTRL, "f", openFind],
  // WebKit's own would end where the blocks that it showed end, before those asleep.
  [{ ...CTRL, typing: false }, "a", selectPage],
  [CTRL_SHIFT, "f", menuActions["workspace-search"]],
  [CTRL_SHIFT, "m", menuActions["toggle-metadata"]],
  [CTRL, "k", toggleQuickOpen],
  [CTRL, "d", menuActions["focus-mode"]],
  [CTRL_SHIFT, "d", menuActions["toggle-git-diff"]],
  // In a text field it pastes.
  [{ ...CTRL_SHIFT, typing: false }, "v", menuActions["toggle-verify"]],
  [CTRL_SHIFT, "l", menuActions["toggle-line-numbers"]],
  [CTRL_SHIFT, "w", menuActions["save-docx"]],
  [CTRL_SHIFT, "h", menuActions["save-html"]],
  [{ ctrl: true, alt: true }, "s", menuActions["toggle-split"]],
  [{ ctrl: true }, "=", menuActions["zoom-in"]],
  [{ ctrl: true }, "+", menuActions["zoom-in"]],
  [{ ctrl: true }, "-", menuActions["zoom-out"]],
  [CTRL, "0", menuActions["zoom-reset"]],
  [ALT, "t", menuActions["toggle-theme"]],
  [ALT, "arrowleft", menuActions["go-back"]],
  [ALT, "arrowright", menuActions["go-forward"]],
  [{}, "f11", menuActions["toggle-fullscreen"]],
  [{ alt: true }, "enter", menuActions["toggle-fullscreen"]],
  [{ ...CTRL, alt: false }, "f4", menuActions.close],
  [BARE, "]", nextHeading],
  [BARE, "[", previousHeading],
];

export function handleShortcutKey(event: KeyboardEvent): void {
  const actual: Record<string, boolean> = {
    ctrl: event.ctrlKey || event.metaKey,
    shift: event.shiftKey,
    alt: event.altKey,
    typing: isTextField(event.target),
  };
  const row = SHORTCUTS.find(
    ([conditions, key]) =>
      key === event.key.toLowerCase() &&
      Object.entries(conditions).every(([name, wanted]) => actual[name] === wanted),
  );
  if (!row) return;
  event.preventDefault();
  const [, , action] = row;
  action();
}
