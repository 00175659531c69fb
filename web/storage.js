// The game's files (zestrel.cfg, hiscores.dat, savegame.dat) live in IndexedDB: the
// folder /save is read from it before the game starts. Each save syncs the file and then
// the folder, and emscripten's fsync writes the folder's changes to IndexedDB in one
// transaction, so a reload finds either the old file or the new one.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zestrel: the saved files could not be read', err);
    removeRunDependency('save');
  });
});
