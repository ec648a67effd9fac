/** Runs an action for its key, whatever has the focus. It never stops the other listeners. */
export function onKeysWhile(
  isActive: () => boolean,
  actions: Record<string, () => unknown>,
  target: HTMLElement | Window = window,
): void {
  target.addEventListener("keydown", (event) => {
    const action = actions[(event as KeyboardEvent).key];
    if (!action || !isActive()) return;
    event.preventDefault();
    action();
  });
}

/** Runs an action for its key while the element has the focus. */
export function onKeys(element: HTMLElement, actions: Record<string, () => unknown>): void {
  onKeysWhile(() => true, actions, element);
}

interface Drag {
  start(event: MouseEvent): void;
  move(event: MouseEvent): void;
  end(): void;
}

/** Follows a press of the main button on `handle` anywhere in the window, until its release. */
export function onDrag(handle: HTMLElement, drag: Drag): void {
  handle.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    drag.start(event);
    window.addEventListener("mousemove", drag.move);
    const release = () => {
      window.removeEventListener("mousemove", drag.move);
      drag.end();
    };
    window.addEventListener("mouseup", release, { once: true });
  });
}
