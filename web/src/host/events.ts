import { listenEvent } from "./bridge";
import type { DocumentChangedPayload, OpenRequest } from "./types";

export const onDocumentChanged = (handler: (payload: DocumentChangedPayload) => unknown) =>
  listenEvent("document:changed", handler);

export const onMenuAction = (handler: (id: string) => unknown) =>
  listenEvent("menu:action", handler);

export const onOpenPath = (handler: (request: OpenRequest) => unknown) =>
  listenEvent("cli://open-path", handler);
