// The shell's own operations, each subject to the window's grant.

import { invokeCommand, listenEvent } from "./bridge";

export const getVersion = () => invokeCommand<string>("shell:version");

export const isFullscreen = () => invokeCommand<boolean>("shell:is_fullscreen");

export const setFullscreen = (fullscreen: boolean) =>
  invokeCommand<null>("shell:set_fullscreen", { fullscreen });

export const onFilesDropped = (handler: (paths: string[]) => unknown) =>
  listenEvent("shell:drop", handler);
