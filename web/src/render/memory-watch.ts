// How much the viewer holds, which decides whether a rendering is kept for the next start; what a
// document shows never depends on it.

import { memoryInUse } from "../host/commands";

const MEBIBYTE = 2 ** 20;
/** Past this, all of the viewer's processes together keep no rendering for the next start. */
const MOST_HELD = 800 * MEBIBYTE;
/**
 * What sending a text to the host takes of the two processes' memory for a while, for each of its
 * characters: the page's copies, the message's on both sides and the host's own. 20,000 footnotes,
 * 7 MB of text and HTML to keep, took 165 MB more.
 */
const SENT_BYTES_PER_CHARACTER = 25;

/** Whether the viewer holds little enough to send the host this many characters, and keep them. */
export async function hasRoomToSend(length: number): Promise<boolean> {
  const held = await memoryInUse().catch(() => 0);
  return held + length * SENT_BYTES_PER_CHARACTER <= MOST_HELD;
}
