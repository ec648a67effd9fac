export const BLOCKED_LINK_MESSAGE =
  "This link uses an unsupported protocol and was blocked for safety.";

const osErrorMessages: Record<string, string> = {
  2: "File not found.",
  3: "File not found.",
  5: "Access denied.",
  13: "Access denied.",
  21: "The drive or location is not available.",
  32: "File is in use by another program.",
};

/** Turns a command's error into a message for the user. The host's texts are fixed for this. */
export function friendlyErrorMessage(error: unknown): string {
  if (error === null || error === undefined) return "Something went wrong.";
  const text = String(error);
  if (text.startsWith("Blocked unsupported URL scheme")) return BLOCKED_LINK_MESSAGE;
  if (/stream did not contain valid UTF-8|invalid utf-8/i.test(text)) {
    return "This file isn't UTF-8 text — Ondrel can't display it.";
  }
  const tooLarge = /too large to show \(([^)]*)\)/.exec(text);
  if (tooLarge) return `This file is too large to show (${tooLarge[1]}).`;
  const osMessage = osErrorMessages[/\(os error (\d+)\)/.exec(text)?.[1] ?? ""];
  if (osMessage) return osMessage;
  if (text.startsWith("Could not resolve path")) return "File not found.";
  if (text.startsWith("Could not read file")) return "Couldn't read this file.";
  return text;
}
