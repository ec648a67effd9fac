import { Timer } from "../../base/timer";

const timers = new WeakMap<Element, Timer>();

/** Undoes a button's feedback after a while. Newer feedback on the same button restarts the wait. */
export function resetLater(button: Element, delayMs: number, reset: () => void): void {
  const timer = timers.get(button) ?? new Timer();
  timers.set(button, timer);
  timer.start(delayMs, reset);
}
