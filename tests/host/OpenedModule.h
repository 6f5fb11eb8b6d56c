/*
 * Loads the plug-in module and takes its factory, then gives both back on destruction. If the load
 * fails or GetPluginFactory is missing, factory stays null, so callers check it first.
 */
#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

namespace t618test
{
/** The module as a host opens it: dlopen, ModuleEntry, GetPluginFactory. */
struct OpenedModule
{
    void* handle = dlopen (T618_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    Steinberg::IPluginFactory* factory = nullptr;

    OpenedModule()
    {
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        if (auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry")))
            entry (handle);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        if (auto get = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")))
            factory = get();
    }

    ~OpenedModule()
    {
        // The factory's code lives in the module, so its release comes before ModuleExit and
        // dlclose.
        if (factory != nullptr)
            factory->release();
        if (handle == nullptr)
            return;
        using Exit = bool (*)();
        if (auto exit = reinterpret_cast<Exit> (dlsym (handle, "ModuleExit")))
            exit();
        dlclose (handle);
    }

    // A copy would release the factory and close the handle twice.
    OpenedModule (const OpenedModule&) = delete;
    OpenedModule& operator= (const OpenedModule&) = delete;
};
} // namespace t618test
