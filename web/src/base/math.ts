export function clamp(value: number, lowest: number, highest: number): number {
  return Math.max(lowest, Math.min(highest, value));
}

/** The index `step` places on in a ring of `count` items. */
export function wrapAround(index: number, step: number, count: number): number {
  return (index + step + count) % count;
}
