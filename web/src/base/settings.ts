// The page's settings live in local storage. A setting is never worth failing over, so a missing
// store, a missing key and a malformed value all read as the default.

const PREFIX = "ondrel.";

export function readSetting(name: string): string | null {
  try {
    return localStorage.getItem(PREFIX + name);
  } catch {
    return null;
  }
}

/** `null` removes the setting. */
export function writeSetting(name: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(PREFIX + name);
    else localStorage.setItem(PREFIX + name, value);
  } catch {
    // The change still holds for this run.
  }
}

export function readFlag(name: string): boolean {
  return readSetting(name) === "true";
}

export function writeFlag(name: string, on: boolean): void {
  writeSetting(name, on ? "true" : null);
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function readRecord(name: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(readSetting(name) ?? "");
    return isRecord(value) ? value : {};
  } catch {
    return {};
  }
}

/** Changes one member of a stored record; `undefined` removes it. */
export function writeRecordMember(name: string, key: string, value: unknown): void {
  writeSetting(name, JSON.stringify({ ...readRecord(name), [key]: value }));
}
