// How much the viewer holds while a document goes onto the page, which is mostly its elements.

import { delay } from "../base/timer";
import { memoryInUse } from "../host/commands";

const MEBIBYTE = 2 ** 20;
/**
 * Past this, all of the viewer's processes together take no more of a document, nor keep its
 * rendering for the next start. With what a render adds once it stops, the last layout, the
 * hardest documents measured came to a gigabyte at most.
 */
const MOST_HELD = 800 * MEBIBYTE;
/** Each document may grow the viewer by this much, whatever another one has left behind. */
const LEAST_GROWTH = 100 * MEBIBYTE;
const ASK_EVERY_MS = 200;
/**
 * What sending a text to the host takes of the two processes' memory for a while, for each of its
 * characters: the page's copies, the message's on both sides and the host's own. 20,000 footnotes,
 * 7 MB of text and HTML to keep, took 165 MB more.
 */
const SENT_BYTES_PER_CHARACTER = 25;
/**
 * Much of what a render holds at a time is garbage, which the engine collects once the page has
 * paused: 20,000 formulas came to 1.0 GB once they were on the page, and to 1.2 GB while they
 * went in.
 */
const WAIT_FOR_GARBAGE_MS = 250;
const LONGEST_WAIT_FOR_GARBAGE_MS = 1000;

/** Whether the viewer holds little enough to send the host this many characters, and keep them. */
export async function hasRoomToSend(length: number): Promise<boolean> {
  const held = await memoryInUse().catch(() => 0);
  return held + length * SENT_BYTES_PER_CHARACTER <= MOST_HELD;
}

export class MemoryWatch {
  #least = Number.POSITIVE_INFINITY;
  #held = 0;
  /** A render that is over within the first interval never asks. */
  #askedAt = performance.now();
  #asking: Promise<void> | null = null;
  #hasWaited = false;

  /** Whether the render has had to wait for garbage, which makes a late render a large one too. */
  get hasWaited(): boolean {
    return this.#hasWaited;
  }

  /**
   * Whether the document may take more; false once the viewer holds too much of it. Waiting for
   * garbage to go ends by `deadline`, a `performance.now()` time.
   */
  async hasRoom(deadline: number): Promise<boolean> {
    if (performance.now() - this.#askedAt >= ASK_EVERY_MS) void this.#ask();
    if (!this.#isFull()) return true;
    this.#hasWaited = true;
    const waitEnds = Math.min(deadline, performance.now() + LONGEST_WAIT_FOR_GARBAGE_MS);
    while (performance.now() + WAIT_FOR_GARBAGE_MS <= waitEnds) {
      await delay(WAIT_FOR_GARBAGE_MS);
      await this.#ask();
      if (!this.#isFull()) return true;
    }
    return false;
  }

  #isFull(): boolean {
    return this.#held >= MOST_HELD && this.#held - this.#least >= LEAST_GROWTH;
  }

  #ask(): Promise<void> {
    this.#askedAt = performance.now();
    this.#asking ??= memoryInUse()
      .then((held) => {
        // Memory that an earlier document gave back lowers the mark that this one grows from.
        this.#least = Math.min(this.#least, held);
        this.#held = held;
      })
      // A page without its host is never full.
      .catch(() => {})
      .finally(() => {
        this.#asking = null;
      });
    return this.#asking;
  }
}
